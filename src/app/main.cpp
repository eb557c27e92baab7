// The editor program.

#include "app/shell/start/AppEntry.h"

int main(int argc, char **argv)
{
    return runEditor(argc, argv);
}
