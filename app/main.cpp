#include "startup.h"

int main(int argc, char **argv)
{
    return runQuorlan(argc, argv);
}
