# Shared by .ci/run and the checks in .ci/checks/: installs the Debian
# packages named that are not installed yet.
need_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ -z "${CI_APT_UPDATED:-}" ]; then
      apt-get update -q
      export CI_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Fails unless the manual page renders without a warning from groff.
expect_manual_renders() {
  local page=$1 warnings
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page does not render cleanly:"
    echo "$warnings"
    exit 1
  fi
  echo "$page renders cleanly"
}
