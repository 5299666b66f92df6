#pragma once

#include <memory>
#include <mutex>

#include "client/embedded/EmbeddedServers.h"

class ServerHandle;

// The client's embedded servers, started through the server library: the web
// port taken from the configured address, the master on the port asked for
// (7530 or OS-assigned), every other listener OS-assigned, the
// identity-provider simulator on, the data under the client's data folder.
// They live until Stop or the object goes.
class ReferenceServers : public IEmbeddedServers {
public:
    ReferenceServers();
    ~ReferenceServers() override;

    std::optional<Started> Start(const StartRequest& request) override;
    bool IsRunning() const override;
    void Stop() override;

private:
    mutable std::mutex _lock;
    std::unique_ptr<ServerHandle> _handle;
};
