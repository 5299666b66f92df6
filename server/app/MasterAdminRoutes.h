#pragma once

class AdminService;
class MasterServer;

// The master's commands on the admin listener: server message, kick, grant,
// request statistics, and (test hooks only) the daily reset at once. They
// run on the master's strand; the listener's thread waits for the answer.
void AddMasterAdminRoutes(AdminService& admin, MasterServer& master, bool testHooks);
