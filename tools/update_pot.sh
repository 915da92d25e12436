#!/bin/sh
# Extracts every text marked with kit_tr or kit_tr_later from the game's
# sources into po/zorvane2.pot, and merges it into each po/LANG.po (new
# messages arrive untranslated, which the catalogue test then names; those
# the sources no longer hold are dropped).
# Run from anywhere: tools/update_pot.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Sorted file names: the same sources give the same messages in the same order.
find kit game move battle ai view app -name '*.cpp' | LC_ALL=C sort > po/POTFILES
xgettext --from-code=UTF-8 --language=C++ -k --keyword=kit_tr --keyword=kit_tr_later \
    --package-name=zorvane2 --msgid-bugs-address=zorvane2@example.org \
    --sort-by-file --add-location=file \
    --files-from=po/POTFILES -o po/zorvane2.pot
rm -f po/POTFILES
for po in po/*.po; do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "$po" po/zorvane2.pot
    # A text the game no longer draws leaves its catalogues too, rather than
    # piling up as commented-out entries from one change to the next.
    msgattrib --no-obsolete --add-location=file -o "$po" "$po"
done
