/*
 * Resumes a coroutine and passes on its failure.
 */
#include "platform/engine/time/Routine.h"

namespace platform {

void Routine::Resume() {
    if (IsDone()) return;
    _handle.promise().waitKind = WaitKind::None;
    _handle.resume();
    // The exchange empties the slot, so a failure is thrown once.
    if (auto failure = std::exchange(_handle.promise().failure, nullptr)) std::rethrow_exception(failure);
}

}  // namespace platform
