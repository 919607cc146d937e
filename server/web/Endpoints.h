// The five requests of the web service: checking the query, the account work, the reply body.
#pragma once

#include "AccountStore.h"
#include "HttpRequest.h"
#include "Signature.h"

#include <map>
#include <string>

namespace web {

// The game servers handed out in every profile: A for quick matches, B for friend rooms.
struct GameServers {
    std::string hostA;
    int portA = 0;
    std::string hostB;
    int portB = 0;
};

// What one request gets: the HTTP status, the reply body, and a line for the log that never holds
// a key or a signature.
struct Answer {
    int status = 200;
    std::string body;
    std::string note;
};

class Endpoints {
public:
    static constexpr const char* kPathPrefix = "/app/kelo/";

    Endpoints(AccountStore& store, Signer signer, GameServers servers);

    // Answers the request for `path` (e.g. "/app/kelo/userinfo.php"); 404 for any other path.
    Answer handle(const std::string& path, const Query& query);

    Answer userInfo(const Query& query);
    Answer newUser(const Query& query);
    Answer upgrade(const Query& query);
    Answer matchReport(const Query& query);
    Answer gift(const Query& query);

private:
    std::string profileReply(const Profile& profile, const std::string& index, const std::string& key) const;

    AccountStore& store_;
    Signer signer_;
    GameServers servers_;
};

}  // namespace web
