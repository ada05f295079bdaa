#!/usr/bin/env bash
# Runs the matchmaking server's end-to-end suite against a private PostgreSQL server: a fresh cluster in a temporary
# folder (initdb, pg_ctl), reached only through a socket in that folder. When the server's programs are missing or
# cannot run here, says why and exits with ctest's skip code.
#
#   run-postgres.sh TEST_PROGRAM
set -u
test_program=${1:?usage: run-postgres.sh TEST_PROGRAM}
skip_code=77

skip() {
  echo "PostgreSQL tests skipped: $1"
  exit "$skip_code"
}

bin_dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z "$bin_dir" || ! -x "$bin_dir/initdb" || ! -x "$bin_dir/pg_ctl" ]]; then
  skip "initdb and pg_ctl not found"
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/rz5-postgres.XXXXXX")
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  # The server refuses to run as root: it runs as the postgres account when there is one.
  if ! id postgres >/dev/null 2>&1 || ! command -v runuser >/dev/null 2>&1; then
    rm -rf "$folder"
    skip "running as root without a postgres account to run the server"
  fi
  chown postgres "$folder"
  as_owner=(runuser -u postgres --)
fi

stop() {
  "${as_owner[@]}" "$bin_dir/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$folder"
}

if ! "${as_owner[@]}" "$bin_dir/initdb" -D "$folder/data" --auth=trust -U postgres >"$folder/initdb.log" 2>&1; then
  reason=$(tail -n 1 "$folder/initdb.log")
  rm -rf "$folder"
  skip "initdb failed: $reason"
fi
if ! "${as_owner[@]}" "$bin_dir/pg_ctl" -D "$folder/data" -w -t 30 -l "$folder/server.log" \
    -o "-c listen_addresses='' -k $folder -c fsync=off" start >/dev/null 2>&1; then
  reason=$(tail -n 1 "$folder/server.log" 2>/dev/null)
  stop
  skip "the server did not start: $reason"
fi
trap stop EXIT

RZ5_MATCHMAKER_POSTGRES="host=$folder user=postgres dbname=postgres" \
  "$test_program" --gtest_filter='rz5_matchmaker.*:matchmaker_server.*:matchmaker_bans.*:matchmaker_channels.*:matchmaker_transport.*:matchmaker_games.*:matchmaker_launched.*:matchmaker_ladder.*'
