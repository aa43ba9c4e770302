// The person services' test server. It listens on 127.0.0.1 only, on a free
// port that it prints as "PORT <n>", and answers from a fixture folder:
//
//   VerifyUser.reply, ChangePassword.reply, PutPerson.reply
//                      the text reply of that operation ("00" when missing)
//   <Operation>.fault  answer that operation with a SOAP fault of this text
//   <Operation>.hang   never answer that operation
//   <Operation>.raw    answer that operation with these bytes as they are
//                      (status line, headers and body), then hang up: for
//                      an HTTP error, a page that is no SOAP reply, a reply
//                      cut short or one without its result
//   person-*.xml       the persons known, one TPersonStruct each (file-name
//                      order); GetByID returns the one with the citizen id
//                      (else an empty record), GetByName those with both names
//
// It appends each call's operation and search key to calls.log, writes the
// person of a PutPerson to PutPerson.received.xml and the words of a
// ChangePassword to ChangePassword.received. With --tls PEM (key and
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
std::vector<soap *> g_readers;

void freeReaders()
{
    for (soap *reader : g_readers) {
        soap_destroy(reader);
        soap_end(reader);
        soap_free(reader);
    }
    g_readers.clear();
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

void logCall(const std::string &operation, const std::string &key)
{
    std::ofstream(g_fixture / "calls.log", std::ios::app) << operation << ' ' << key << '\n';
}

// Sends the bytes as the whole response and hangs up; gSOAP adds nothing.
int answerRaw(soap *s, const std::string &response)
{
    s->fsend(s, response.data(), response.size());
    s->keep_alive = 0;
    soap_closesock(s);
    return SOAP_STOP;
}

// Common to every operation: logs it, then hangs, answers with the raw
// bytes or faults when the fixture says so. Returns SOAP_OK when the
// operation should answer normally.
int begin(soap *s, const std::string &operation, const std::string &key)
{
    logCall(operation, key);
    if (has(operation + ".hang"))
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    if (has(operation + ".raw"))
        return answerRaw(s, readText(operation + ".raw", ""));
    if (has(operation + ".fault"))
        return soap_receiver_fault(s, soap_strdup(s, readText(operation + ".fault", "").c_str()), nullptr);
    return SOAP_OK;
}

// The persons of the fixture.
std::vector<ps__TPersonStruct *> persons()
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(g_fixture))
        if (entry.path().filename().string().rfind("person-", 0) == 0 && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ps__TPersonStruct *> result;
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        // Each file is read by a context of its own, freed after the reply.
        soap *reader = soap_new1(SOAP_C_UTFSTRING);
        g_readers.push_back(reader);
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

int serve(soap *s)
{
    for (;;) {
        if (!soap_valid_socket(soap_accept(s)))
            return 1;
        if (s->ctx && soap_ssl_accept(s) != SOAP_OK) {
            soap_destroy(s);
            soap_end(s);
            continue;
        }
        soap_serve(s);
        soap_destroy(s);
        soap_end(s);
        freeReaders();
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
    if (int fault = begin(s, "VerifyUser", UserName))
        return fault;
    return_ = readText("VerifyUser.reply", "00");
    return SOAP_OK;
}

int vu__ChangePassword(soap *s, std::string UserName, std::string OldPassword, std::string NewPassword,
                       std::string &return_)
{
    if (int fault = begin(s, "ChangePassword", UserName))
        return fault;
    std::ofstream(g_fixture / "ChangePassword.received") << UserName << '\n'
                                                         << OldPassword << '\n'
                                                         << NewPassword << '\n';
    return_ = readText("ChangePassword.reply", "00");
    return SOAP_OK;
}

int gp__GetByID(soap *s, std::string, std::string, std::string CitizenID, gp__GetByIDResponse &response)
{
    if (int fault = begin(s, "GetByID", CitizenID))
        return fault;
    response.return_ = soap_new_ps__TPersonStruct(s);
    for (ps__TPersonStruct *person : persons())
        if (person->PID == CitizenID)
            response.return_ = person;
    return SOAP_OK;
}

int gp__GetByName(soap *s, std::string, std::string, std::string FirstName, std::string LastName,
                  gp__GetByNameResponse &response)
{
    if (int fault = begin(s, "GetByName", FirstName + ' ' + LastName))
        return fault;
    std::vector<ps__TPersonStruct *> found;
    for (ps__TPersonStruct *person : persons())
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

int pp__PutPerson(soap *s, std::string UserName, std::string, ps__TPersonStruct *Person, std::string &return_)
{
    if (int fault = begin(s, "PutPerson", UserName))
        return fault;
    if (Person) {
        std::ofstream out(g_fixture / "PutPerson.received.xml", std::ios::binary);
        soap *writer = soap_new1(SOAP_C_UTFSTRING | SOAP_XML_INDENT);
        writer->os = &out;
        soap_write_ps__TPersonStruct(writer, Person);
        soap_destroy(writer);
        soap_end(writer);
        soap_free(writer);
    }
    return_ = readText("PutPerson.reply", "00");
    return SOAP_OK;
}
