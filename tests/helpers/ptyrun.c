/* ptyrun COMMAND [ARG...]
 * Runs COMMAND with a pseudo-terminal as its standard input, output and
 * error, and copies every byte that reaches the terminal to our standard
 * output, unchanged: the terminal is raw, so "\n" is not turned into "\r\n".
 * Exits with COMMAND's status. With PTYRUN_TIMEOUT set to a number of
 * seconds, a COMMAND still running then is killed, with all it started on
 * the terminal, and ptyrun exits with 124: under load, Wine now and then
 * hangs before it starts a program at all, and the caller then has what
 * reached the terminal to tell that from a program that hung. */
#include <errno.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static volatile sig_atomic_t timed_out = 0;
static void on_alarm(int signal_number) {
    (void)signal_number;
    timed_out = 1;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: ptyrun COMMAND [ARG...]\n");
        return 2;
    }
    struct sigaction alarm_action = {0};
    alarm_action.sa_handler = on_alarm; /* no SA_RESTART: read returns EINTR */
    sigaction(SIGALRM, &alarm_action, NULL);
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
    const char *timeout = getenv("PTYRUN_TIMEOUT");
    if (timeout != NULL && atoi(timeout) > 0) alarm((unsigned)atoi(timeout));
    char chunk[4096];
    for (;;) {
        ssize_t n = read(terminal, chunk, sizeof chunk);
        if (n > 0) {
            if (fwrite(chunk, 1, (size_t)n, stdout) != (size_t)n) return 2;
        } else if (n < 0 && errno == EINTR) {
            if (timed_out) break;
            continue;
        } else {
            break; /* EIO once the child has closed the terminal */
        }
    }
    fflush(stdout);
    if (timed_out) {
        kill(-child, SIGKILL); /* the session forkpty made: all on the terminal */
        waitpid(child, NULL, 0);
        fprintf(stderr, "ptyrun: %s still ran after %s s: stopped\n", argv[1], timeout);
        return 124;
    }
    int status;
    if (waitpid(child, &status, 0) < 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
