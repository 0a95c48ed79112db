// The program: the Qt front end starts the logic.
int main() { return 0; }
