// A hook into the kit's file writing, for tests only; the game never
// includes this.
#pragma once

// While set, kit_write_file stops as a crash would between writing the
// temporary file and renaming it over the old one: the .tmp file stays, the
// old file is untouched, and the call returns -1 with errno EINTR.
void kit_files_stop_before_rename(bool stop);
