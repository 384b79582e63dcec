// A layer linked whole against the layers below it: a call upwards does not link.
int main() { return 0; }
