#pragma once

// The kinds of failure the test seam of the file database injects (ado::injectConnectionLoss of Ado.h):
// the lost link, or a refusal the database gives while the link stays up.

namespace ado {

// Each refusal as the file database reports it: its generic failure (the provider's unspecified error),
// a constraint, a full disk.
enum class InjectedFault { LostConnection, ProviderError, Constraint, DiskFull };

// ado::injectConnectionLoss with the kind of failure the injected operations meet.
void injectConnectionLoss(int operations, int after, InjectedFault fault);

} // namespace ado
