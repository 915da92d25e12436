#!/bin/sh
# The message catalogues against the sources: po/zorvane2.pot holds exactly
# the messages xgettext finds now (tools/update_pot.sh remakes it), every
# shipped po/LANG.po translates every one of them, each compiles with
# msgfmt --check (formats whose conversions match their msgid's), and
# po/ja.po gives every message back as written.
# Usage: tools/check_catalogues.sh SOURCE_DIR
set -eu
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
find kit game move battle ai view app -name '*.cpp' | LC_ALL=C sort > "$scratch/files"
xgettext --from-code=UTF-8 --language=C++ -k --keyword=kit_tr --keyword=kit_tr_later \
    --files-from="$scratch/files" -o "$scratch/fresh.pot"
status=0
# Both ways: no message missing from the .pot, none left over in it.
msgcmp --use-untranslated po/zorvane2.pot "$scratch/fresh.pot" || { echo "po/zorvane2.pot lacks messages: run tools/update_pot.sh" >&2; status=1; }
msgcmp --use-untranslated "$scratch/fresh.pot" po/zorvane2.pot || { echo "po/zorvane2.pot holds messages no longer used: run tools/update_pot.sh" >&2; status=1; }
for po in po/*.po; do
    # Without --use-untranslated an empty msgstr counts as missing.
    msgcmp "$po" po/zorvane2.pot || { echo "$po does not translate every message" >&2; status=1; }
    msgfmt --check -o /dev/null "$po" || { echo "$po does not compile" >&2; status=1; }
    if grep -q '^#, fuzzy' "$po"; then echo "$po has fuzzy entries" >&2; status=1; fi
done
# The game's own language gives every message back as written: Japanese
# draws exactly what it drew before the catalogues.
msgexec -i po/ja.po sh -c '[ -z "$MSGEXEC_MSGID" ] || [ "$(cat)" = "$MSGEXEC_MSGID" ] ||
    { echo "po/ja.po changes the text \"$MSGEXEC_MSGID\"" >&2; exit 1; }' || status=1
[ "$status" -eq 0 ] && echo "catalogues complete: $(ls po/*.po | tr '\n' ' ')"
exit "$status"
