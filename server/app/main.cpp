// thaichess-server: the reference web service and host server (and, as it
// is added, the master) in one process.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "server/app/ServerRuntime.h"

int main(int argc, char** argv) {
    CLI::App app{"Thai chess reference servers"};
    ServerConfig config;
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
    app.add_flag("--computer-opponents", config.computerOpponents,
                 "pair a quick match with the computer when no player is found in time");
    std::string rooms, report;
    app.add_flag("--host-only", config.hostOnly,
                 "run the host listener alone, without a master (development, tests)");
    app.add_option("--rooms", rooms, "seed host rooms from this JSON file");
    app.add_option("--report", report, "write the host's reports as JSON lines to this file");
    app.add_flag("--allow-plain-http", config.allowPlainHttp, "serve plain HTTP on a non-loopback address");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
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
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ServerHandle> servers;
    try {
        servers = StartServers(config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thaichess-server: %s\n", e.what());
        return 1;
    }
    if (config.hostOnly) {
        std::printf("host listening %s %d\n", config.bind.c_str(), servers->Ports().host);
        std::fflush(stdout);
    }
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    servers->Stop();
    return 0;
}
