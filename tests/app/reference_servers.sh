# Sourced by the online scripts: starts thaichess-server ("$server") with
# every port OS-assigned and the rooms file "$work/rooms.json", waits for its
# ports file and sets server_pid, host (the host's port) and web (the web
# service's port). Exits with the server's output when it did not start.
start_reference_servers() {
    "$server" --web-port 0 --master-port 0 --admin-port 0 --host-port 0 --idp-port 0 \
        --ports-file "$work/ports.json" --rooms "$work/rooms.json" --data-dir "$work/server" > "$work/server.txt" 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do [ -s "$work/ports.json" ] && break; sleep 0.1; done
    host=$(sed -n 's/.*"host":\([0-9]*\).*/\1/p' "$work/ports.json")
    web=$(sed -n 's/.*"web":\([0-9]*\).*/\1/p' "$work/ports.json")
    [ -n "$host" ] && [ -n "$web" ] || { echo "the servers did not start"; cat "$work/server.txt"; exit 1; }
}

# The client's AppConfig.json in folder $1: it finds the web service (and
# through it the master) on the reference servers.
write_client_config() {
    echo "{\"wserver\":\"http://127.0.0.1:$web\",\"mserverIp\":\"127.0.0.1\"}" > "$1/AppConfig.json"
}
