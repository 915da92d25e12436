#include "app/screens.h"

int main() { return run_game(); }
