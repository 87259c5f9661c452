#!/usr/bin/env bash
# Starts the shared server: a private Redis (loopback only, AOF on, its files under the data
# folder) and N tambrel-server processes on consecutive ports. Prints where the game connects and
# stops everything on Ctrl-C.
#   scripts/run-server.sh [--port 8480] [--processes 1] [--data DIR] [--redis-port 6390] [--threads 64]
# The token-signing key is made once as DIR/token.key (mode 600) unless TAMBREL_TOKEN_KEY_FILE
# names another file. Extra arguments after -- go to every server process.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8480
processes=1
data="${XDG_DATA_HOME:-$HOME/.local/share}/tambrel-server"
redis_port=6390
threads=64
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --processes) processes="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --redis-port) redis_port="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tambrel-server

mkdir -p "$data"
chmod 700 "$data"
key="${TAMBREL_TOKEN_KEY_FILE:-$data/token.key}"
if [ ! -s "$key" ]; then
  (umask 077; head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$key")
fi

pids=()
stop() {
  trap - INT TERM EXIT
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop INT TERM EXIT

redis-server --bind 127.0.0.1 --port "$redis_port" --protected-mode yes --dir "$data" \
  --appendonly yes --appendfsync everysec --daemonize no --logfile "$data/redis.log" &
pids+=($!)
for _ in $(seq 50); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  sleep 0.1
done

for i in $(seq 0 $((processes - 1))); do
  p=$((port + i))
  TAMBREL_REDIS="127.0.0.1:$redis_port" TAMBREL_TOKEN_KEY_FILE="$key" \
    build/tambrel-server --port "$p" --threads "$threads" "$@" &
  pids+=($!)
  echo "The game connects with: build/tambrel --server-url http://127.0.0.1:$p"
done
echo "Data in $data. Ctrl-C stops the server."
wait -n || true
