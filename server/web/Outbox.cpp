/*
 * Keeps the latest reset messages in memory and hands each one to an external mail program if a
 * command is configured. Send starts a detached thread for the program and stores the message
 * under the lock, so a slow or failing command does not affect what For returns. The mail thread
 * works on copies and touches no member.
 */
#include "server/web/Outbox.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

// A limit of 0 becomes 1, so the newest message is always kept.
Outbox::Outbox(size_t limit, std::vector<std::string> mailCommand)
    : _limit(limit == 0 ? 1 : limit), _mailCommand(std::move(mailCommand)) {}

void Outbox::Send(Message message) {
    // This comes before the move below, because the thread needs its own copy of the message.
    if (!_mailCommand.empty()) {
        // The command may be slow; it must not hold up the request.
        std::thread([command = _mailCommand, message] { RunMailCommand(command, message); }).detach();
    }
    std::lock_guard guard(_lock);
    _messages.push_back(std::move(message));
    while (_messages.size() > _limit) _messages.pop_front();
}

std::vector<Outbox::Message> Outbox::For(const std::string& email) const {
    std::lock_guard guard(_lock);
    std::vector<Message> out;
    for (const auto& m : _messages) {
        if (m.email == email) out.push_back(m);
    }
    return out;
}

Outbox::Message Outbox::ResetMessage(const std::string& email, const std::string& lang,
                                     const std::string& code, int64_t tick) {
    Message m;
    m.email = email;
    // Any language but "th" falls back to English: "fr" is stored as "en". The 15 minutes in both
    // texts are fixed words, not worked out from `tick`.
    m.lang = lang == "th" ? "th" : "en";
    m.tick = tick;
    if (m.lang == "th") {
        m.subject = "รหัสตั้งรหัสผ่านใหม่ หมากรุกไทย";
        m.text = "รหัสสำหรับตั้งรหัสผ่านใหม่ของคุณคือ " + code + "\nรหัสนี้ใช้ได้ 15 นาที หากคุณไม่ได้ขอ ไม่ต้องทำอะไร\n";
    } else {
        m.subject = "Your Thai chess password reset code";
        m.text = "Your password reset code is " + code +
                 "\nIt is valid for 15 minutes. If you did not ask for it, ignore this message.\n";
    }
    return m;
}

void Outbox::RunMailCommand(const std::vector<std::string>& command, const Message& message) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // The child must not keep a write end of its own, or it would never see the end of its input.
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    // The array borrows the strings of `command` and has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (rc == 0) {
        std::string text = "To: " + message.email + "\nSubject: " + message.subject + "\n\n" + message.text;
        size_t done = 0;
        while (done < text.size()) {
            // A pipe may take fewer bytes than offered, so `done` moves on by what was written.
            ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
    }
    ::close(pipeFds[1]);
    // Waiting comes after the write end is closed, since a program that reads to the end of its
    // input exits only then; it also reaps the child.
    if (rc == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
