#pragma once

namespace platform {

// Implemented by scene controllers that know when their scene shows its
// final picture (templates loaded, fades over); screenshots and scripts
// wait for it.
class SettleReporter {
public:
    virtual ~SettleReporter() = default;
    virtual bool IsSettled() const = 0;
};

}  // namespace platform
