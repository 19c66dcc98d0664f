#pragma once

// What a transaction begun by Connection::beginTrans takes while it is open, for the program to know that
// one is open however it was begun (the data layer holds the operator's input with it); nothing when
// empty.

#include <functional>
#include <memory>

namespace ado {

void setTransactionHold(std::function<std::shared_ptr<void>()> take);

} // namespace ado
