// The client manager's handlers of master messages: any payload is routed as
// if the master had sent it, with the player data loaded so that every update
// handler runs. Readers must drop what they cannot read, never crash.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/ClientManager.h"
#include "net/frame/FrameStream.h"
#include "platform/headless/HeadlessEngine.h"

using namespace platform;

namespace {

struct Harness {
    std::unique_ptr<HeadlessEngine> app;
    Harness() {
        HeadlessOptions options;
        options.resourcesPath = THAICHESS_RESOURCES_DIR;
        app = std::make_unique<HeadlessEngine>(options);
        app->GetEngine().SetErrorHandler([](std::string_view) {});
        ClientManager::Options managerOptions;
        managerOptions.deviceId = "fuzz";
        ClientManager& m = ClientManager::EnsureCreated(app->GetEngine(), managerOptions);
        m._webUrl.clear();  // no error reports leave the process
        m._skillProvider.Load(TeskJson::Parse(R"([{"id":1001,"type":1,"cooldown":60,"lvs":[{"lv":1}]}])"),
                              m._itemDic);
        Quest::JsonToDic(TeskJson::Parse(R"([{"id":1,"type":1,"claimType":1,"conds":[{"id":1,"count":3}]}])"),
                         m._itemDic, m._questDic);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    ClientManager& m = *ClientManager::Instance();
    m._loadData._isPlayerDataLoad = (size % 2) == 0;
    TeskNetPacket packet;
    packet._frame = std::make_shared<TeskVorn::Networking::FrameStream>();
    packet._frame->_streamData = TeskByte(ByteArray(data, data + size));
    m.HandleMasterMessage(packet);
    // Keep the maps small between inputs.
    if (m._playerData._chaRelaDic.size() > 1000) m._playerData._chaRelaDic.clear();
    return 0;
}
