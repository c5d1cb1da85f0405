#!/bin/sh
# Usage: check_desktop_files.sh DESKTOP_ENTRY METAINFO
# The installed desktop entry and AppStream metainfo: both pass their validators, and each has the
# German texts beside the English ones (the game speaks both) and the developer's name in the
# form Debian 12's software centres read (<developer_name>). Prints one line per fault.
set -eu
desktop="$1"
metainfo="$2"

status=0
fault() { echo "FAIL: $*"; status=1; }

desktop-file-validate "$desktop" || fault "desktop-file-validate rejects $desktop"
# --pedantic: the validator's hints too, so that a translation it finds odd is seen here.
appstreamcli validate --no-net --pedantic "$metainfo" > /dev/null 2>&1 ||
    fault "appstreamcli rejects $metainfo: $(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)"

for key in Name GenericName Comment Keywords; do
    grep -q "^$key=." "$desktop" || fault "the desktop entry has no $key"
    grep -q "^$key\[de\]=." "$desktop" || fault "the desktop entry has no $key[de]"
done

# count_of PATTERN: how many lines of the metainfo match.
count_of() { grep -c -- "$1" "$metainfo" || true; }
for element in name summary; do
    [ "$(count_of "^  <$element>.*</$element>")" = 1 ] || fault "the metainfo has no <$element>"
    [ "$(count_of "^  <$element xml:lang=\"de\">.*</$element>")" = 1 ] ||
        fault "the metainfo has no German <$element>"
done
[ "$(count_of '<p xml:lang="de">')" -ge 1 ] || fault "the metainfo's description has no German paragraph"
[ "$(count_of '<p xml:lang="de">')" = "$(count_of '<p>')" ] ||
    fault "the metainfo's description has $(count_of '<p>') English paragraphs and $(count_of '<p xml:lang="de">') German ones"
[ "$(count_of '<developer_name>.*</developer_name>')" = 1 ] || fault "the metainfo has no <developer_name>"
exit $status
