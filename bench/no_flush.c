/* Preloaded by the benchmark only: fsync(), fdatasync() and syncfs() return
 * at once, so that one run measures a tool with its flushing and another
 * without it. */
int fsync(int fd) {
  (void)fd;
  return 0;
}
int fdatasync(int fd) {
  (void)fd;
  return 0;
}
int syncfs(int fd) {
  (void)fd;
  return 0;
}
