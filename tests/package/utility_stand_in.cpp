// A stand-in for tessary-flash where a test needs a base to package: a small executable with
// symbols that carries the utility's note, as the utility's own build does.
int main() {
  return 0;
}
