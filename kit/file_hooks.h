// A hook into the kit's file writing, for tests only; the game never
// includes this.
#pragma once

// While set, kit_write_file stops as a crash would between writing the
// temporary file and renaming it over the old one: the .tmp file stays, the
// old file is untouched, and the call returns -1 with errno EINTR.
void kit_files_stop_before_rename(bool stop);

// While set to a step other than KIT_WRITE_GOES_ON, kit_write_file stops as a
// crash would at that step: after writing half the bytes, after writing all
// of them but before they are synced, or before the rename (the same as
// kit_files_stop_before_rename). The .tmp file stays as the crash left it,
// the old file is untouched, and the call returns -1 with errno EINTR.
constexpr int KIT_WRITE_GOES_ON = 0;
constexpr int KIT_WRITE_STOPS_IN_WRITE = 1;
constexpr int KIT_WRITE_STOPS_BEFORE_SYNC = 2;
constexpr int KIT_WRITE_STOPS_BEFORE_RENAME = 3;
void kit_files_stop_at(int step);
