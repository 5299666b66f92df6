// Two windows on one machine: each with its own data folder and device id
// logs in as its own guest, and the same device id is the same guest again.
#include "LoginFixture.h"

namespace {

class DeviceIdAccounts : public LoginFixture {
protected:
    // A fresh window (empty data folder) with `deviceId` logging in as a
    // guest; the account it gets.
    uint32_t GuestOn(const std::string& deviceId) {
        StopClient();
        std::filesystem::remove_all(PersistDir());
        clientOptions.deviceId = deviceId;
        StartClient();
        if (!WaitLoginPanel()) return 0;
        if (!Ui().Click("Canvas/LoginPanel/GuestLoginBt")) return 0;
        if (!WaitShown("Canvas/GuestConfirmDlg/Dialog")) return 0;
        if (!Ui().Type("Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input", Captcha())) return 0;
        if (!Ui().Click("Canvas/GuestConfirmDlg/Dialog/Buttons/OkBt")) return 0;
        if (!WaitShown("Canvas/EnterNameDlg/Dialog", 30000)) return 0;
        return M()._loginData._userId;
    }
};

TEST_F(DeviceIdAccounts, EachDeviceIdLogsInAsItsOwnGuest) {
    const uint32_t first = GuestOn("window-1");
    const uint32_t second = GuestOn("window-2");
    const uint32_t firstAgain = GuestOn("window-1");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second) << "two device ids, two players";
    EXPECT_EQ(firstAgain, first) << "a guest account belongs to its device id";
}

}  // namespace
