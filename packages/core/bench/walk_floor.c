// walk_floor: the least a walk of a tree can do on Linux, to hold discovery against. Lists
// every directory with open and getdents64, keeps each entry's path in one buffer, descends
// into directories, and tests each regular file's name against one suffix, as a pattern that
// matches nothing does. Timed inside the process; prints one JSON line.
//
// Usage: walk_floor DIRECTORY...
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char path[4096];
static long files, directories, matched;

static const char suffix[] = ".nomatch";

static void walk(size_t length) {
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ++directories;
  char buffer[32 * 1024];
  long n;
  while ((n = getdents64(fd, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < n;) {
      struct dirent64 *entry = (struct dirent64 *)(buffer + at);
      at += entry->d_reclen;
      const char *name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        continue;
      size_t size = strlen(name);
      if (length + 1 + size >= sizeof path)
        continue;
      path[length] = '/';
      memcpy(path + length + 1, name, size + 1);
      if (entry->d_type == DT_DIR) {
        walk(length + 1 + size);
      } else if (entry->d_type == DT_REG) {
        ++files;
        if (size >= sizeof suffix - 1 && memcmp(name + size - (sizeof suffix - 1), suffix, sizeof suffix - 1) == 0)
          ++matched;
      }
    }
  }
  close(fd);
  path[length] = 0;
}

int main(int argc, char **argv) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int i = 1; i < argc; ++i) {
    size_t length = strlen(argv[i]);
    if (length >= sizeof path)
      continue;
    memcpy(path, argv[i], length + 1);
    walk(length);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  printf("{\"seconds\":%.6f,\"files\":%ld,\"directories\":%ld,\"matched\":%ld}\n", seconds, files,
         directories, matched);
  return 0;
}
