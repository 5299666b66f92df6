#!/bin/bash
# with_free_web_port.sh DATA_DIR COMMAND [ARGS...]: writes DATA_DIR/AppConfig.json
# naming a loopback web port the OS has just reported free, then runs the
# command. The client then starts its own embedded servers there instead of
# talking to whatever another program runs on the default ports (another
# test run on the same machine, say), whose servers may go away mid-test.
set -eu
data=$1
shift
mkdir -p "$data"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '{"wserver":"http://127.0.0.1:%d","mserverIp":"127.0.0.1","mserverIpv6":"::1"}\n' "$port" > "$data/AppConfig.json"
exec "$@"
