#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/signin/SimAccount.h"
#include "login/dialogs/LoginDialogs.h"

namespace platform {
class ListView;
class Text;
}  // namespace platform

// The desktop's account chooser for the simulated Google and Facebook
// sign-in: the simulator's accounts as a list, one row per account (its
// name and e-mail); a row signs that account in, Cancel or the back key
// cancels the sign-in. Each Open is answered exactly once, also when the
// scene ends with the chooser open.
class AccountChooserDlg : public LoginDlgBase {
public:
    using Chosen = std::function<void(std::optional<SimAccount>)>;

    void Init(platform::GameObject& root, platform::PanelStack* stack);
    // Shows the accounts; a chooser still open is cancelled first.
    void Open(SignInProvider provider, std::vector<SimAccount> accounts, Chosen chosen);
    // Signs in the account with this "sub"; false when the list has none.
    bool Choose(const std::string& sub);
    void Cancel();
    // Answers an open chooser with a cancel (the scene is ending).
    void Abandon();

    bool IsOpen() const { return static_cast<bool>(_chosen); }
    const std::vector<SimAccount>& GetAccounts() const { return _accounts; }

protected:
    void OnBack() override { Cancel(); }

private:
    void BindRow(platform::GameObject& row, const std::string& sub);
    void Answer(std::optional<SimAccount> account);

    platform::ObjectRef<platform::ListView> _list;
    platform::ObjectRef<platform::Text> _providerTxt;
    std::vector<SimAccount> _accounts;
    Chosen _chosen;
};
