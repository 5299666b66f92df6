// thaichess-server: the reference web service, master and host server, in
// one process or with the host in a process of its own (--no-host here,
// --host-only --link-master there).
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "server/app/ServerRuntime.h"

// Exits with 0 after a stop by signal, 1 when the servers could not start and 2 for options that
// do not fit together. Parse errors get the code the CLI library chooses.
int main(int argc, char** argv) {
    CLI::App app{"Thai chess reference servers"};
    ServerConfig config;
    // Read as plain strings and copied into the config's paths after parsing.
    std::string dataDir, portsFile, settings;
    app.add_option("--data-dir", dataDir, "data directory (default: XDG data directory + thaichess-server)");
    app.add_option("--bind", config.bind, "address of the web, master and host listeners")
        ->capture_default_str();
    app.add_option("--web-port", config.webPort, "web listener port (0 = OS-assigned)")
        ->capture_default_str();
    app.add_option("--master-port", config.masterPort, "master listener port")->capture_default_str();
    app.add_option("--host-port", config.hostPort, "host listener port")->capture_default_str();
    app.add_option("--admin-port", config.adminPort, "admin listener port (loopback)")->capture_default_str();
    app.add_option("--idp-port", config.idpPort, "identity-provider simulator port (loopback)")
        ->capture_default_str();
    app.add_option("--ports-file", portsFile, "write the bound ports as JSON to this file");
    app.add_option("--content-dir", config.contentDir,
                   "the master's catalogue content (default: the packaged one)");
    app.add_option("--settings", settings, "settings file (default: settings.json in the data directory)");
    app.add_flag("--test-hooks", config.testHooks,
                 "enable the admin listener's test hooks and the simulator");
    app.add_flag("--idp-sim", config.idpSim, "run the Google and Facebook sign-in simulator");
    app.add_option("--test-captcha", config.testCaptcha,
                   "scripted tests on loopback: every captcha shows this code (logged as a warning)");
    app.add_flag("--computer-opponents", config.computerOpponents,
                 "pair a quick match with the computer when no player is found in time");
    std::string rooms, report;
    app.add_flag("--host-only", config.hostOnly,
                 "run the host listener alone, without a master (development, tests)");
    std::string linkMaster, hostKeyFile;
    app.add_option("--link-master", linkMaster,
                   "with --host-only: link to the master at ADDRESS:PORT with the host key");
    app.add_option("--host-key-file", hostKeyFile,
                   "the key the host presents to the master (default: host.key in the data directory)");
    app.add_flag("--no-host", config.noHost,
                 "run no host in this process; a host process links to the master with the host key");
    app.add_option("--rooms", rooms, "seed host rooms from this JSON file");
    app.add_option("--report", report, "write the host's reports as JSON lines to this file");
    app.add_flag("--allow-plain-http", config.allowPlainHttp, "serve plain HTTP on a non-loopback address");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit prints the right text and returns
        // 0 for it.
        return app.exit(e);
    }
    if (!linkMaster.empty()) {
        // The last colon splits address from port, so an IPv6 address may contain colons:
        // "::1:7530" gives "::1" and 7530.
        const auto colon = linkMaster.rfind(':');
        int port = 0;
        try {
            // A text without a colon, a port that is no number and one too large for an int all
            // end as port 0, which the test below refuses.
            port = colon == std::string::npos ? 0 : std::stoi(linkMaster.substr(colon + 1));
        } catch (const std::exception&) {
            port = 0;
        }
        // A colon at position 0 means the address is empty, as in ":7530". The link is refused
        // without --host-only because the runtime reads it only in that mode.
        if (!config.hostOnly || port <= 0 || port > 65535 || colon == 0) {
            std::fprintf(stderr, "thaichess-server: --link-master needs --host-only and ADDRESS:PORT\n");
            return 2;
        }
        config.masterAddress = linkMaster.substr(0, colon);
        config.linkMasterPort = port;
    }
    // The two flags name opposite halves of a split set-up, so one process cannot be both.
    if (config.noHost && config.hostOnly) {
        std::fprintf(stderr, "thaichess-server: --no-host and --host-only exclude each other\n");
        return 2;
    }
    config.hostKeyFile = hostKeyFile;
    config.dataDir = dataDir;
    config.portsFile = portsFile;
    config.settingsFile = settings;
    config.roomsFile = rooms;
    config.reportFile = report;
    config.echoLog = true;

    // Signals are taken by sigwait below; every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before StartServers. A thread created earlier would keep the signals unblocked,
    // and a SIGTERM delivered to it would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed would otherwise kill the process; ignored, the
    // write just fails with an error.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ServerHandle> servers;
    try {
        servers = StartServers(config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thaichess-server: %s\n", e.what());
        return 1;
    }
    // Tells a parent process that the host is ready and on which port, taken from the bound ports
    // since the requested one may be 0. The flush is needed because output to a pipe is buffered
    // and main blocks right after.
    if (config.hostOnly) {
        std::printf("host listening %s %d\n", config.bind.c_str(), servers->Ports().host);
        std::fflush(stdout);
    }
    int signalNumber = 0;
    // A signal that came during the start is still pending and is taken here at once. Stop then
    // runs on the main thread and not in a signal handler, so it may lock and wait for threads.
    sigwait(&stopSignals, &signalNumber);
    servers->Stop();
    return 0;
}
