#include <cstdio>

int main() {
    std::puts("Luck Burrow: the desktop host is not built yet.");
    return 0;
}
