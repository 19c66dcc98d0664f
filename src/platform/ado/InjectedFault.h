#pragma once

// The kinds of failure the test seam of the file database injects (ado::injectConnectionLoss of Ado.h):
// the lost link, or a refusal the database gives while the link stays up.

namespace ado {

// Each refusal as the file database reports it: its generic failure (the provider's unspecified error),
// a constraint, a full disk; and a statement that writes a value longer than its column, which the
// database refuses whole (SQL Server's 8152), as the file database refuses a real one.
enum class InjectedFault { LostConnection, ProviderError, Constraint, DiskFull, Truncation };

// ado::injectConnectionLoss with the kind of failure the injected operations meet. Truncation counts
// statements that write (an INSERT, UPDATE, DELETE or change of the schema, sent as text, by a Command
// or by a recordset's write-back) instead of operations: the next `operations` of them are refused as
// too long for their column, after the `after` that come first have run as usual, and
// operationsBeforeInjectedLoss tells how many of those are still to run.
void injectConnectionLoss(int operations, int after, InjectedFault fault);

// The same, counting the statements that write whatever the kind: the k-th of them runs and is refused
// whole, with the failure's own words, as the database refuses a statement it has begun.
void injectAtWrites(int operations, int after, InjectedFault fault);

} // namespace ado
