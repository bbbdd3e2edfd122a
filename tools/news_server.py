#!/usr/bin/env python3
"""A reference news server for Corvina's news line, on 127.0.0.1.

Answers the XML-RPC method "news" with a struct whose member "News" holds --text.
Other modes answer what a broken server might:
  --fault   an XML-RPC fault (faultCode 4 and a faultString)
  --html    an HTML page (HTTP 200, holding <body>) instead of XML
  --hang    accepts the request and never answers
--port 0 picks a free port; the port is printed on stdout as one line once the server
listens. Every call is logged on stderr, and with --count-file the number of calls so
far is written to that file before the answer goes out.

  tools/news_server.py --port 8080 --text "Draw on Saturday"
  CORVINA_NEWS_URL=http://127.0.0.1:8080/RPC2 build/corvina
"""
import argparse
import sys
import threading
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

HTML_PAGE = (b"<!DOCTYPE html>\n<html><head><title>Maintenance</title></head>\n"
             b"<body><p>The news service is down for maintenance.</p></body></html>\n")


def main():
    parser = argparse.ArgumentParser(description="Reference news server (XML-RPC).")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--text", default="Welcome to Corvina.", help="the news text")
    parser.add_argument("--repeat", type=int, default=1, help="the news is the text this many times")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--fault", action="store_true", help="answer with a fault")
    mode.add_argument("--html", action="store_true", help="answer with an HTML page")
    mode.add_argument("--hang", action="store_true", help="never answer")
    parser.add_argument("--count-file", help="file that holds the number of calls")
    args = parser.parse_args()

    calls = 0
    lock = threading.Lock()

    def count_call(path):
        nonlocal calls
        with lock:
            calls += 1
            print(f"news_server: call {calls} to {path}", file=sys.stderr, flush=True)
            if args.count_file:
                with open(args.count_file, "w", encoding="ascii") as f:
                    f.write(f"{calls}\n")

    class Handler(SimpleXMLRPCRequestHandler):
        rpc_paths = ()  # any path

        def do_POST(self):
            count_call(self.path)
            if args.hang:
                length = int(self.headers.get("content-length", 0))
                self.rfile.read(length)
                threading.Event().wait()  # until the process is stopped
            if args.html:
                length = int(self.headers.get("content-length", 0))
                self.rfile.read(length)
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(HTML_PAGE)))
                self.end_headers()
                self.wfile.write(HTML_PAGE)
                return
            super().do_POST()

        def log_message(self, format, *log_args):  # the call line above is enough
            pass

    def news(*params):
        if args.fault:
            raise xmlrpc.client.Fault(4, "Too many parameters")
        return {"News": args.text * args.repeat}

    server = SimpleXMLRPCServer(("127.0.0.1", args.port), requestHandler=Handler,
                                logRequests=False, allow_none=False)
    server.register_function(news, "news")
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
