/*
 * Builds a ServerSettings by laying JSON values over the struct's defaults. FromFile loads the
 * text and passes it to FromJsonText, which reads each setting through Reader and then checks the
 * ranges of a few of them. Reader leaves a field alone when its key is absent and throws when the
 * value has the wrong type, so a caller gets either a complete object or an exception that names
 * the setting. Keys that nobody asks for are ignored.
 */
#include "server/common/ServerSettings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/json/TeskJson.h"

namespace {

// Holds only a reference to the parsed document, which must outlive it. The getters write to their
// output only when Find returns a node, and that is how defaults survive.
class Reader {
public:
    explicit Reader(const JsonNode& root) : _root(root) {}

    // An empty group means the top level. A missing group, a missing key and a null value all give
    // nullptr, so the default stays.
    const JsonNode* Find(const std::string& group, const std::string& key) const {
        const JsonNode* node = &_root;
        if (!group.empty()) {
            auto it = _root.find(group);
            if (it == _root.end()) return nullptr;
            // Unlike a null key, a null group is refused here, since null is not an object.
            if (!it->is_object()) throw std::runtime_error("setting \"" + group + "\" must be an object");
            node = &*it;
        }
        auto it = node->find(key);
        return it == node->end() || it->is_null() ? nullptr : &*it;
    }

    template <class T>
    void Int(const std::string& group, const std::string& key, T& out) const {
        if (const JsonNode* v = Find(group, key)) {
            // Tests the JSON type, not the value: 8 passes, but 8.0 and "8" are refused.
            if (!v->is_number_integer()) throw Wrong(group, key, "a whole number");
            auto value = v->get<int64_t>();
            if (value < 0) throw Wrong(group, key, "a non-negative number");
            out = static_cast<T>(value);
        }
    }
    void Text(const std::string& group, const std::string& key, std::string& out) const {
        if (const JsonNode* v = Find(group, key)) {
            if (!v->is_string()) throw Wrong(group, key, "a string");
            out = v->get<std::string>();
        }
    }
    void TextList(const std::string& group, const std::string& key, std::vector<std::string>& out) const {
        if (const JsonNode* v = Find(group, key)) {
            if (!v->is_array()) throw Wrong(group, key, "a list of strings");
            // A present list replaces the default instead of adding to it, so an empty list clears
            // the setting.
            out.clear();
            for (const auto& item : *v) {
                if (!item.is_string()) throw Wrong(group, key, "a list of strings");
                out.push_back(item.get<std::string>());
            }
        }
    }

private:
    // Returns the exception instead of throwing it, so the throw stays visible at the call. Group
    // "scrypt" and key "n" give the name "scrypt.n"; a top-level key stands alone.
    static std::runtime_error Wrong(const std::string& group, const std::string& key, const char* what) {
        std::string name = group.empty() ? key : group + "." + key;
        return std::runtime_error("setting \"" + name + "\" must be " + what);
    }
    const JsonNode& _root;
};

}  // namespace

// Settings are checked in the order of the calls below, not in the order of the text, so with two
// bad keys the one read first here is reported.
ServerSettings ServerSettings::FromJsonText(const std::string& text) {
    auto root = TeskJson::TryParse(text);
    if (!root || !root->is_object()) throw std::runtime_error("settings are not a JSON object");
    Reader in(*root);
    ServerSettings s;
    auto& rl = s.rateLimits;
    const std::string g = "rateLimits";
    in.Int(g, "accessPerMinute", rl.accessPerMinute);
    in.Int(g, "captchaPerMinute", rl.captchaPerMinute);
    in.Int(g, "loginFailuresPerEmail", rl.loginFailuresPerEmail);
    in.Int(g, "loginFailuresPerAddress", rl.loginFailuresPerAddress);
    in.Int(g, "socialLoginsPerMinute", rl.socialLoginsPerMinute);
    in.Int(g, "reloginsPerMinute", rl.reloginsPerMinute);
    in.Int(g, "newAccountsPerHour", rl.newAccountsPerHour);
    in.Int(g, "newGuestsPerHour", rl.newGuestsPerHour);
    in.Int(g, "resetCodesPerEmail", rl.resetCodesPerEmail);
    in.Int(g, "resetCodesPerAddress", rl.resetCodesPerAddress);
    in.Int(g, "resetCodeWrongLimit", rl.resetCodeWrongLimit);
    in.Int(g, "errorReportsPerHour", rl.errorReportsPerHour);
    in.Int("scrypt", "n", s.scrypt.n);
    in.Int("scrypt", "r", s.scrypt.r);
    in.Int("scrypt", "p", s.scrypt.p);
    in.Int("captcha", "width", s.captcha.width);
    in.Int("captcha", "height", s.captcha.height);
    in.Text("captcha", "font", s.captcha.font);
    in.Text("google", "clientId", s.google.clientId);
    in.Text("google", "issuer", s.google.issuer);
    in.Text("google", "publicKeyFile", s.google.publicKeyFile);
    in.Text("google", "keyId", s.google.keyId);
    in.Text("facebook", "appId", s.facebook.appId);
    in.Text("facebook", "appSecret", s.facebook.appSecret);
    in.Text("facebook", "debugTokenUrl", s.facebook.debugTokenUrl);
    in.Text("tls", "cert", s.tls.cert);
    in.Text("tls", "key", s.tls.key);
    in.Text("", "minClientVersion", s.minClientVersion);
    in.Int("", "isBeta", s.isBeta);
    in.Int("", "policyVer", s.policyVer);
    in.Int("web", "threads", s.webThreads);
    in.Int("", "outboxLimit", s.outboxLimit);
    in.TextList("mail", "command", s.mailCommand);
    in.Int("host", "computerLevel", s.hostComputerLevel);
    // Copied whole without a look at its keys; only its being an object is checked. An absent
    // group leaves the empty default object.
    if (auto master = root->find("master"); master != root->end()) {
        if (!master->is_object()) throw std::runtime_error("setting \"master\" must be an object");
        s.master = *master;
    }
    // 0 is raised to one thread instead of being refused; negative numbers have already failed in
    // Int.
    if (s.webThreads < 1) s.webThreads = 1;
    // Checked after the overlay, so the value tested is the one that will be used, whether it came
    // from the text or from the default.
    if (s.hostComputerLevel < 1 || s.hostComputerLevel > 8) {
        throw std::runtime_error("setting \"host.computerLevel\" must be a level from 1 to 8");
    }
    // Both limits are inclusive: 40x20 and 1000x400 pass, 39x20 does not.
    if (s.captcha.width < 40 || s.captcha.height < 20 || s.captcha.width > 1000 || s.captcha.height > 400) {
        throw std::runtime_error("setting \"captcha\" size must be 40x20 to 1000x400");
    }
    return s;
}

ServerSettings ServerSettings::FromFile(const std::filesystem::path& path, bool mustExist) {
    // With an error code passed in, exists reports trouble by returning false instead of throwing
    // a filesystem_error.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (mustExist) throw std::runtime_error("settings file " + path.string() + " does not exist");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read settings file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJsonText(text.str());
    } catch (const std::runtime_error& e) {
        // Puts the path in front, because the messages from FromJsonText name only the setting.
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}
