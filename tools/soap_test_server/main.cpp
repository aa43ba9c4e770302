// The person services' test server. It listens on 127.0.0.1 only, on a free
// port that it prints as "PORT <n>", serves each connection on a thread of
// its own (a call that hangs holds up no other) and answers from a fixture
// folder:
//
//   VerifyUser.reply, ChangePassword.reply, PutPerson.reply
//                      the text reply of that operation ("00" when missing)
//   <Operation>.fault  answer that operation with a SOAP fault of this text
//   <Operation>.hang   never answer that operation
//   <Operation>.raw    answer that operation with these bytes as they are
//                      (status line, headers and body), then hang up: for
//                      an HTTP error, a page that is no SOAP reply, a reply
//                      cut short or one without its result
//   <Operation>.script for an operation with a text reply, how each call
//                      is answered, one line per call in the order the
//                      calls arrive: the reply text, "FAULT <text>" or
//                      "HANG". Calls beyond the last line are answered by
//                      the files above.
//   person-*.xml       the persons known, one TPersonStruct each (file-name
//                      order); GetByID returns the one with the citizen id
//                      (else an empty record), GetByName those with both names
//
// It appends a line to calls.log for each call as it arrives: the operation
// and its search key; for PutPerson the person's code and the size of the
// picture in bytes. It keeps the body of each request (the envelope) as
// <Operation>-<n>.request, n counting that operation's calls from 1, writes
// the person of the last PutPerson to PutPerson.received.xml and the words
// of a ChangePassword to ChangePassword.received. With --tls PEM (key and
// certificate in one file) it speaks https.
//
// It ends with the process that started it.
//
// Usage: vorn_soap_test_server FIXTURE_DIR [--tls PEM]

#include "IVerifyUserservice.nsmap"
#include "VornSoapH.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

fs::path g_fixture;
// Guards the call counts and the files the calls write.
std::mutex g_files;
std::map<std::string, int> g_callCounts;
// gSOAP's own read from the socket (or the TLS session).
size_t (*g_socketRecv)(soap *, char *, size_t) = nullptr;

// One connection's state, its context's user data.
struct Connection {
    // The bytes received since the last call began: the next request.
    std::string received;
    // The contexts that read the fixture's persons, freed with the connection.
    std::vector<soap *> readers;
};

Connection &connectionOf(soap *s)
{
    return *static_cast<Connection *>(s->user);
}

size_t recordingRecv(soap *s, char *buffer, size_t length)
{
    const size_t count = g_socketRecv(s, buffer, length);
    connectionOf(s).received.append(buffer, count);
    return count;
}

void freeReaders(Connection &connection)
{
    for (soap *reader : connection.readers) {
        soap_destroy(reader);
        soap_end(reader);
        soap_free(reader);
    }
    connection.readers.clear();
}

// The body of the request just read, taken out of the connection's bytes.
std::string takeRequestBody(soap *s)
{
    std::string &received = connectionOf(s).received;
    const size_t headersEnd = received.find("\r\n\r\n");
    std::string body = headersEnd == std::string::npos ? received : received.substr(headersEnd + 4);
    received.clear();
    return body;
}

bool has(const std::string &name)
{
    return fs::exists(g_fixture / name);
}

std::string readText(const std::string &name, const std::string &fallback)
{
    std::ifstream in(g_fixture / name, std::ios::binary);
    if (!in)
        return fallback;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the call, logs it and keeps its request body; the call's number
// among those of its operation.
int recordCall(soap *s, const std::string &operation, const std::string &key)
{
    const std::string body = takeRequestBody(s);
    std::lock_guard<std::mutex> lock(g_files);
    const int number = ++g_callCounts[operation];
    std::ofstream(g_fixture / "calls.log", std::ios::app) << operation << ' ' << key << '\n';
    std::ofstream(g_fixture / (operation + '-' + std::to_string(number) + ".request"), std::ios::binary)
        << body;
    return number;
}

// Line `number` (from 1) of the operation's script, when it has one.
std::optional<std::string> scriptLine(const std::string &operation, int number)
{
    std::ifstream script(g_fixture / (operation + ".script"), std::ios::binary);
    std::string line;
    for (int i = 0; i < number; ++i)
        if (!std::getline(script, line))
            return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

[[noreturn]] void hang()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

int fault(soap *s, const std::string &text)
{
    return soap_receiver_fault(s, soap_strdup(s, text.c_str()), nullptr);
}

// Sends the bytes as the whole response and hangs up; gSOAP adds nothing.
int answerRaw(soap *s, const std::string &response)
{
    s->fsend(s, response.data(), response.size());
    s->keep_alive = 0;
    soap_closesock(s);
    return SOAP_STOP;
}

// Common to every operation: records the call, then hangs, answers with the
// raw bytes or faults when the script or the fixture says so. Returns SOAP_OK
// when the operation should answer normally; an operation with a text reply
// passes `reply`, which then holds it.
int begin(soap *s, const std::string &operation, const std::string &key, std::string *reply = nullptr)
{
    const int number = recordCall(s, operation, key);
    if (const std::optional<std::string> line = reply ? scriptLine(operation, number) : std::nullopt) {
        if (*line == "HANG")
            hang();
        if (*line == "FAULT" || line->rfind("FAULT ", 0) == 0)
            return fault(s, line->substr(std::min<size_t>(line->size(), 6)));
        *reply = *line;
        return SOAP_OK;
    }
    if (has(operation + ".hang"))
        hang();
    if (has(operation + ".raw"))
        return answerRaw(s, readText(operation + ".raw", ""));
    if (has(operation + ".fault"))
        return fault(s, readText(operation + ".fault", ""));
    if (reply)
        *reply = readText(operation + ".reply", "00");
    return SOAP_OK;
}

// The persons of the fixture.
std::vector<ps__TPersonStruct *> persons(soap *s)
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(g_fixture))
        if (entry.path().filename().string().rfind("person-", 0) == 0 && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ps__TPersonStruct *> result;
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        // Each file is read by a context of its own, freed with the connection.
        soap *reader = soap_new1(SOAP_C_UTFSTRING);
        connectionOf(s).readers.push_back(reader);
        reader->is = &in;
        auto *person = soap_new_ps__TPersonStruct(reader);
        if (soap_read_ps__TPersonStruct(reader, person) == SOAP_OK)
            result.push_back(person);
        else
            std::cerr << "cannot read " << file << '\n';
        reader->is = nullptr;
    }
    return result;
}

void serveConnection(soap *s)
{
    Connection connection;
    s->user = &connection;
    s->frecv = recordingRecv;
    if (!s->ctx || soap_ssl_accept(s) == SOAP_OK)
        soap_serve(s);
    soap_destroy(s);
    soap_end(s);
    freeReaders(connection);
    soap_free(s);
}

int serve(soap *s)
{
    for (;;) {
        if (!soap_valid_socket(soap_accept(s)))
            return 1;
        soap *connection = soap_copy(s);
        if (!connection) {
            soap_force_closesock(s);
            continue;
        }
        std::thread(serveConnection, connection).detach();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: vorn_soap_test_server FIXTURE_DIR [--tls PEM]\n";
        return 2;
    }
    g_fixture = argv[1];
    // A test that dies leaves no server behind: it goes with its parent.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    soap *s = soap_new1(SOAP_C_UTFSTRING);
    g_socketRecv = s->frecv;
    s->bind_flags = SO_REUSEADDR;
    s->socket_flags = MSG_NOSIGNAL;
    if (argc >= 4 && std::string(argv[2]) == "--tls") {
        soap_ssl_init();
        if (soap_ssl_server_context(s, SOAP_SSL_DEFAULT, argv[3], nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr)) {
            soap_print_fault(s, stderr);
            return 1;
        }
    }
    if (!soap_valid_socket(soap_bind(s, "127.0.0.1", 0, 10))) {
        soap_print_fault(s, stderr);
        return 1;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(s->master, reinterpret_cast<sockaddr *>(&address), &length);
    const int port = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    std::cout << "PORT " << port << std::endl;
    return serve(s);
}

// ---------------------------------------------------------------- operations

int vu__VerifyUser(soap *s, std::string UserName, std::string, std::string &return_)
{
    return begin(s, "VerifyUser", UserName, &return_);
}

int vu__ChangePassword(soap *s, std::string UserName, std::string OldPassword, std::string NewPassword,
                       std::string &return_)
{
    if (int failed = begin(s, "ChangePassword", UserName, &return_))
        return failed;
    std::lock_guard<std::mutex> lock(g_files);
    std::ofstream(g_fixture / "ChangePassword.received") << UserName << '\n'
                                                         << OldPassword << '\n'
                                                         << NewPassword << '\n';
    return SOAP_OK;
}

int gp__GetByID(soap *s, std::string, std::string, std::string CitizenID, gp__GetByIDResponse &response)
{
    if (int failed = begin(s, "GetByID", CitizenID))
        return failed;
    response.return_ = soap_new_ps__TPersonStruct(s);
    for (ps__TPersonStruct *person : persons(s))
        if (person->PID == CitizenID)
            response.return_ = person;
    return SOAP_OK;
}

int gp__GetByName(soap *s, std::string, std::string, std::string FirstName, std::string LastName,
                  gp__GetByNameResponse &response)
{
    if (int failed = begin(s, "GetByName", FirstName + ' ' + LastName))
        return failed;
    std::vector<ps__TPersonStruct *> found;
    for (ps__TPersonStruct *person : persons(s))
        if (person->FirstName == FirstName && person->LastName == LastName)
            found.push_back(person);
    response.return_ = soap_new_pa__TPersonStructArray(s);
    response.return_->__size = int(found.size());
    response.return_->SOAP_ENC__arrayType = "ps:TPersonStruct[" + std::to_string(found.size()) + ']';
    response.return_->__ptr = soap_new_ps__TPersonStruct(s, int(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        response.return_->__ptr[i] = *found[i];
    return SOAP_OK;
}

int pp__PutPerson(soap *s, std::string, std::string, ps__TPersonStruct *Person, std::string &return_)
{
    const std::string key = Person ? Person->PersonCode + ' ' + std::to_string(Person->Picture.__size) : " 0";
    if (int failed = begin(s, "PutPerson", key, &return_))
        return failed;
    if (Person) {
        std::lock_guard<std::mutex> lock(g_files);
        std::ofstream out(g_fixture / "PutPerson.received.xml", std::ios::binary);
        soap *writer = soap_new1(SOAP_C_UTFSTRING | SOAP_XML_INDENT);
        writer->os = &out;
        soap_write_ps__TPersonStruct(writer, Person);
        soap_destroy(writer);
        soap_end(writer);
        soap_free(writer);
    }
    return SOAP_OK;
}
