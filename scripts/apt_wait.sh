# shellcheck shell=bash
# Sourced by the scripts that call apt-get: another package manager (a
# desktop installing updates, a second set-up) holds apt's locks for minutes,
# and apt-get fails at once on a held lock unless told to wait.
#   BRINDLOW_APT_WAIT  seconds to wait for the locks (default 600)
#
# apt_get [WORD...] -- ARG...  runs WORD... apt-get ARG... (WORD... is a
# prefix such as sudo env DEBIAN_FRONTEND=noninteractive). install, remove
# and purge wait through apt's own lock timeout; apt-get update has none for
# its lists lock, so a failed run is tried again while a lock is held.
# Either way the wait is said once, with the process that holds the lock.

apt_lock_wait_s=${BRINDLOW_APT_WAIT:-600}
# Where the wait is said: standard error unless the caller names another
# descriptor (one that still reaches the terminal when apt's output is kept).
apt_wait_fd=${apt_wait_fd:-2}
apt_lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
                /var/cache/apt/archives/lock)

# Prints "PID PATH" of a process holding one of apt's locks, or nothing.
# /proc/locks names a lock's file by its inode and is readable by anyone.
apt_lock_holder() {
    local file inode
    for file in "${apt_lock_files[@]}"; do
        [[ -e $file ]] || continue
        inode=$(stat -c %i "$file" 2>/dev/null) || continue
        awk -v inode="$inode" -v file="$file" '
            $2 != "->" {
                for (i = 2; i <= NF; i++) {
                    n = split($i, id, ":")
                    if (n == 3 && id[3] == inode) { print $(i - 1), file; exit 0 }
                }
            }' /proc/locks 2>/dev/null | grep -m1 . && return 0
    done
    return 0
}

apt_say_wait() {
    local holder=$1 pid name
    pid=${holder%% *}
    name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "another program")
    echo "waiting for $name (process $pid) to release ${holder#* } (up to ${apt_lock_wait_s}s)..." >&"$apt_wait_fd"
}

apt_get() {
    local prefix=() deadline holder said=0 rc
    while (($#)) && [[ $1 != -- ]]; do
        prefix+=("$1")
        shift
    done
    shift
    deadline=$((SECONDS + apt_lock_wait_s))
    while :; do
        holder=$(apt_lock_holder)
        while [[ -n $holder ]] && ((SECONDS < deadline)); do
            ((said)) || apt_say_wait "$holder"
            said=1
            sleep 1
            holder=$(apt_lock_holder)
        done
        rc=0
        "${prefix[@]}" apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
            "$@" || rc=$?
        ((rc != 0)) || return 0
        # Taken between the look and the run: wait again, within the time.
        holder=$(apt_lock_holder)
        [[ -n $holder ]] && ((SECONDS < deadline)) || return "$rc"
    done
}
