// Forcing checker entry (placeholder).
int main() { return 0; }
