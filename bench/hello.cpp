// The floor that velto's start-up is compared with.
#include <iostream>

int main() { std::cout << "hello, world\n"; }
