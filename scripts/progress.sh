# Sourced by the scripts: run_logged LOG LABEL COMMAND... runs a long step with its output added
# to LOG. On a terminal one line shows how far the step is (the build's [N/M], apt's per cent);
# elsewhere a line says what runs and where its log is. On a failure the log's last lines and
# where the whole log is go to standard error, and the step's status is returned.

# One output line as the progress line shows it: apt's status lines ("pmstatus:PKG:PCT:TEXT"),
# as they come with -o APT::Status-Fd=1, become "PCT% TEXT"; other lines show as they are.
progress_text() {
  local line="$1" kind rest pct
  case "$line" in
    pmstatus:* | dlstatus:*)
      IFS=: read -r kind _ pct rest <<<"$line"
      [ "$kind" = dlstatus ] && rest="downloading: $rest"
      printf '%s%% %s' "${pct%%.*}" "$rest"
      ;;
    *) printf '%s' "$line" ;;
  esac
}

run_logged() {
  local log="$1" label="$2" status=0 line width
  shift 2
  if [ -t 1 ]; then
    width=$(($(tput cols 2>/dev/null || echo 80) - 1))
    printf '%s ...' "$label"
    set +e
    "$@" 2>&1 | tee -a "$log" | while IFS= read -r line; do
      line="$label: $(progress_text "$line")"
      printf '\r\033[K%s' "${line:0:width}"
    done
    status=${PIPESTATUS[0]}
    set -e
    printf '\r\033[K'
  else
    echo "$label (log: $log)"
    "$@" >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    {
      echo "$label failed (exit status $status). The last lines of its log:"
      tail -n 20 "$log" | sed 's/^/  /'
      echo "The whole log: $log"
    } >&2
    return "$status"
  fi
  [ -t 1 ] && echo "$label: done"
  return 0
}
