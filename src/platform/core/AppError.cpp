/*
 * Builds the program's error, passing its description on as the runtime_error message, and turns
 * any exception into text for a person.
 */
#include "platform/core/AppError.h"

#include <new>

namespace core {

AppError::AppError(long number, QString description, QString source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

QString describeFailure(const std::exception& e) {
    // An AppError is tried first, so it is shown by its own description rather than by what().
    if (const auto* error = dynamic_cast<const AppError*>(&e)) return error->description();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("No hay memoria suficiente para completar la operación.");
    return QString::fromLocal8Bit(e.what());
}

} // namespace core
