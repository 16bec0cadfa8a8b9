/* ptyrun COMMAND [ARG...]
 * Runs COMMAND with a pseudo-terminal as its standard input, output and
 * error, and copies every byte that reaches the terminal to our standard
 * output, unchanged: the terminal is raw, so "\n" is not turned into "\r\n".
 * Exits with COMMAND's status. */
#include <errno.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: ptyrun COMMAND [ARG...]\n");
        return 2;
    }
    struct termios raw;
    cfmakeraw(&raw);
    struct winsize size = {24, 80, 0, 0};
    int terminal;
    pid_t child = forkpty(&terminal, NULL, &raw, &size);
    if (child < 0) {
        perror("ptyrun: forkpty");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("ptyrun: exec");
        _exit(127);
    }
    char chunk[4096];
    for (;;) {
        ssize_t n = read(terminal, chunk, sizeof chunk);
        if (n > 0) {
            if (fwrite(chunk, 1, (size_t)n, stdout) != (size_t)n) return 2;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; /* EIO once the child has closed the terminal */
        }
    }
    fflush(stdout);
    int status;
    if (waitpid(child, &status, 0) < 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
