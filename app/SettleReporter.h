#pragma once

// Implemented by scene controllers that know when their scene shows its
// final picture (templates loaded, fades over); screenshots wait for it.
class SettleReporter {
public:
    virtual ~SettleReporter() = default;
    virtual bool IsSettled() const = 0;
};
