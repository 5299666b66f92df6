/*
 * Lets the player pick one of several sign-in accounts and hands the choice, or nothing on a
 * cancel, to a callback. Open stores the accounts and the callback and gives the list the account
 * ids; BindRow turns an id back into an account to fill its row, and a click on the row goes to
 * Choose. Choose, Cancel and Abandon all finish in Answer. The stored callback is the shared
 * state: while it is set, an answer is still owed. Init has to run before Open, because it binds
 * the list.
 */
#include "login/chooser/AccountChooserDlg.h"

#include <algorithm>
#include <utility>

#include "framework/lang/TeskLang.h"
#include "login/ui/LoginBind.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/UiUtf8.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/list/ListView.h"

using namespace platform;

namespace {

// The first character (with its marks) of the name, for the row's badge.
std::string Initial(const std::string& name) {
    // NextCluster moves end past the first cluster, counted in bytes, so a letter of several bytes
    // is not cut in half.
    size_t end = 0;
    UiUtf8::NextCluster(name, end);
    return name.substr(0, end);
}

}  // namespace

void AccountChooserDlg::Init(GameObject& root, PanelStack* stack) {
    Attach(root, "SID_SIM_CHOOSE_ACCOUNT", stack);
    if (!_frame) return;
    _providerTxt = LoginBind::Text(*_frame, "ProviderTxt", "");
    LoginBind::Text(*_frame, "SubtitleTxt", "SID_SIM_CHOOSER_DESC");
    LoginBind::Text(*_frame, "NoteTxt", "SID_SIM_CHOOSER_NOTE");
    AddButton("Buttons/CancelBt", "SID_CANCEL", [this] { Cancel(); });
    _list = Bind<ListView>(*_frame, "Accounts/Viewport/Content");
    if (ListView* list = _list.Get()) {
        list->SetBinder([this](GameObject& row, const std::string& sub) { BindRow(row, sub); });
    }
}

void AccountChooserDlg::BindRow(GameObject& row, const std::string& sub) {
    const auto it = std::find_if(_accounts.begin(), _accounts.end(),
                                 [&sub](const SimAccount& account) { return account.sub == sub; });
    if (it == _accounts.end()) return;
    // An account without a name shows its id instead, and the badge letter then comes from that id
    // too.
    const std::string name = it->name.empty() ? it->sub : it->name;
    if (auto* text = Bind<Text>(row, "NameTxt")) text->SetText(name);
    if (auto* text = Bind<Text>(row, "EmailTxt")) text->SetText(it->email);
    if (auto* text = Bind<Text>(row, "Badge/InitialTxt")) text->SetText(Initial(name));
    // A reused row keeps its handler: the row's name is the account's id.
    auto* button = Bind<Button>(row, "");
    // Without the count check, each new binding of a reused row would add another handler.
    if (button && button->OnClick().Count() == 0) {
        button->OnClick().Add([this, &row] { Choose(row.GetName()); });
    }
}

void AccountChooserDlg::Open(SignInProvider provider, std::vector<SimAccount> accounts, Chosen chosen) {
    // Must run before _chosen is replaced below, or the caller of the earlier Open would never get
    // its answer.
    Abandon();
    _accounts = std::move(accounts);
    _chosen = std::move(chosen);
    if (Text* text = _providerTxt.Get()) {
        text->SetText(TeskLang::Translate(provider == SignInProvider::Google ? "SID_SIM_PROVIDER_GG"
                                                                             : "SID_SIM_PROVIDER_FB"));
    }
    Show(true);
    if (ListView* list = _list.Get()) {
        std::vector<std::string> ids;
        for (const SimAccount& account : _accounts) {
            // Rows are identified by "sub", so a repeated one is listed once: a, b, a gives a, b.
            // The lookups in BindRow and Choose also take the first match.
            if (std::find(ids.begin(), ids.end(), account.sub) == ids.end()) ids.push_back(account.sub);
        }
        list->SetItems(ids);
        list->RefreshAll();
    }
}

bool AccountChooserDlg::Choose(const std::string& sub) {
    const auto it = std::find_if(_accounts.begin(), _accounts.end(),
                                 [&sub](const SimAccount& account) { return account.sub == sub; });
    if (it == _accounts.end() || !_chosen) return false;
    // A copy, because the callback may call Open again, which replaces _accounts and invalidates
    // the iterator.
    const SimAccount account = *it;
    Show(false);
    Answer(account);
    return true;
}

void AccountChooserDlg::Cancel() {
    Show(false);
    Answer(std::nullopt);
}

void AccountChooserDlg::Abandon() {
    Answer(std::nullopt);
}

void AccountChooserDlg::Answer(std::optional<SimAccount> account) {
    if (!_chosen) return;
    // Empties _chosen before the call. A second answer then finds nothing to do, and a callback
    // that opens the chooser again does not lose its new callback.
    Chosen chosen = std::exchange(_chosen, {});
    chosen(std::move(account));
}
