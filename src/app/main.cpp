// Quorva: starts the program.
int main() { return 0; }
