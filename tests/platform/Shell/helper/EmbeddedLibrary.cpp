// A library whose only content the tests look for is an embedded resource.
int ShellTestEmbeddedLibraryVersion() {
  return 1;
}
