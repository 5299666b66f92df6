// The transport tests' shared helpers (raw peers, event logs, waits), built
// into this test executable as well.
#include "net/NetTestSupport.cpp"
