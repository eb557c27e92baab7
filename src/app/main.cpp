// The editor program.

#include "app/AppEntry.h"

int main(int argc, char **argv)
{
    return runEditor(argc, argv);
}
