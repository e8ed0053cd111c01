#pragma once
// Checks run as another user, for what depends on who asks: root may write
// whatever permission bits say.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// An account-less user that owns nothing on the machine ("nobody").
inline constexpr uid_t kUnprivilegedUser = 65534;

// A user number with no entry in the password database.
inline uid_t userWithoutAccount() {
    uid_t uid = 59999;
    while (getpwuid(uid)) --uid;
    return uid;
}

// This process as the user uid (group of the same number, no supplementary
// groups), when it is root; false when it stays someone else.
inline bool becomeUser(uid_t uid) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
        return false;
    return getuid() == uid;
}

// Runs check in a child process: as root, as the user uid; otherwise as this
// process's user. The check returns what failed, "" when nothing did; so does
// the call, once the child has ended.
inline std::string inChildAs(uid_t uid, const std::function<std::string()>& check) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe to the child";
    const pid_t child = fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string verdict =
            geteuid() != 0 || becomeUser(uid) ? check() : "the child could not become user " + std::to_string(uid);
        for (std::size_t at = 0; at < verdict.size();) {
            const ssize_t wrote = write(pipeEnds[1], verdict.data() + at, verdict.size() - at);
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
        }
        _exit(0);  // none of this process's exit work: it belongs to the parent
    }
    close(pipeEnds[1]);
    std::string verdict;
    char chunk[512];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) verdict.append(chunk, got);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return verdict + " (the child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return verdict;
}

}  // namespace testing_support
