// The plainest C++ program that starts, writes a line and ends: the baseline
// for the reader's start to the main menu and out (bench/whole_walk.cpp).
#include <iostream>

int main() { std::cout << "Hello, world\n"; }
