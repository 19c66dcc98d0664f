#include "platform/core/AppError.h"

namespace core {

AppError::AppError(long number, QString description, QString source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

} // namespace core
