#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The mail-sending seam of the password reset. Messages stay in memory only
// (bounded, oldest dropped first) for the admin listener's test hook, and
// are passed to the configured mail command when there is one. Never
// written to the database or the log.
class Outbox {
public:
    struct Message {
        std::string email;
        std::string lang;
        std::string subject;
        std::string text;
        int64_t tick = 0;
    };

    // `mailCommand`: program and arguments (run without a shell) that
    // receive "To: <email>", "Subject: ..." and the text on standard input;
    // empty = none.
    Outbox(size_t limit, std::vector<std::string> mailCommand);

    void Send(Message message);
    std::vector<Message> For(const std::string& email) const;

    // The reset message in the requested language ("en" or "th").
    static Message ResetMessage(const std::string& email, const std::string& lang, const std::string& code,
                                int64_t tick);

private:
    static void RunMailCommand(const std::vector<std::string>& command, const Message& message);

    const size_t _limit;
    const std::vector<std::string> _mailCommand;
    mutable std::mutex _lock;
    std::deque<Message> _messages;
};
