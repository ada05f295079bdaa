// The program's entry point.
#include <cstdio>

int main()
{
    std::puts("RZ5: the core library is built; the game itself does not run yet.");
    return 0;
}
