#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ from real replies and files: orvane-sim answers
every command over TCP on 127.0.0.1, and orvane-cli measures, takes references and copies the
instrument's memory into a scratch program folder whose files become the file seeds.

Usage: fuzz/make_seeds.py BUILD_DIR   (a build with orvane-sim and orvane-cli)
The seed formats are those described at the top of each *_fuzz.cpp."""
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
# Same order as kCommands in fuzz_input.h.
COMMANDS = ["ssid", "meas", "meas w", "meas d", "sht", "dcnt", "upld 0 0", "upld 0 1",
            "upld 0 2", "upld 3 0", "upld 3 1", "mclr", "rtc", "rtc 24 05 01 09 08 07",
            "fram 1 0", "fram 1 5f"]


SILENT = 0x70  # answer mode: stay connected without a word until the next command line


def expected_ok(command):
    words = command.split()
    if command == "meas":
        return 6
    if command in ("meas w", "meas d") or command.startswith("upld 0"):
        return 2
    if words[0] == "upld":
        return 6 * int(words[1])
    if words[0] in ("fram", "mclr", "dcnt") or (words[0] == "rtc" and len(words) > 1):
        return 1
    return 0


class Sim:
    def __init__(self, build, records):
        self.proc = subprocess.Popen(
            [os.path.join(build, "orvane-sim"), "--port", "0", "--no-stdin", "--seed", "7",
             "--records", str(records), "--meas-delay", "0", "--clock", "2024/05/01 09:08:07"],
            stdout=subprocess.PIPE, text=True)
        self.port = None
        for line in self.proc.stdout:
            if line.startswith("tcp "):
                self.port = int(line.split(":")[1])
            if line.strip() == "ready":
                break

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def exchange(sock, command):
    """The reply bytes of one command as they came, line ends included."""
    sock.sendall(command.encode() + b"\r\n")
    reply = b""
    deadline = time.time() + 5
    while time.time() < deadline:
        sock.settimeout(0.3)
        try:
            data = sock.recv(65536)
        except socket.timeout:
            break
        if not data:
            break
        reply += data
        if reply.endswith(b"\r\n") and (reply.startswith(b"ERROR") or
                                        reply.count(b"OK") >= expected_ok(command)):
            break
    return reply


def counted(data):
    return struct.pack("<H", len(data)) + data


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def strip(reply):
    return reply.replace(b"\r", b"").replace(b"\n", b"")


def seed_name(command):
    return re.sub(r"[^a-z0-9]+", "_", command)


def reply_seeds(build):
    sim = Sim(build, records=3)
    sock = socket.create_connection(("127.0.0.1", sim.port))
    replies = {c: exchange(sock, c) for c in COMMANDS if c not in ("mclr", "upld 3 1")}
    fram = [exchange(sock, "fram 1 %x" % a) for a in range(0x60)]
    replies["upld 3 1"] = exchange(sock, "upld 3 1")
    replies["dcnt after move"] = exchange(sock, "dcnt")
    replies["mclr"] = exchange(sock, "mclr")
    replies["dcnt empty"] = exchange(sock, "dcnt")
    replies["error"] = exchange(sock, "nonsense")
    sock.close()
    sim.close()

    calibration = b"".join(strip(r).replace(b"OK", b"") for r in fram)
    assert len(calibration) == 192, len(calibration)
    context = b"\x01" + calibration + struct.pack("<HH", 52000, 1500)

    for command in COMMANDS:
        reply = replies[command]
        pieces = b"".join(counted(reply[i:i + 1000]) + b"\x00" for i in range(0, len(reply), 1000))
        write("reply_framing", seed_name(command),
              bytes([COMMANDS.index(command), 3, 0]) + pieces)
    write("reply_framing", "error", bytes([0, 0, 0]) + counted(replies["error"]))
    write("reply_framing", "dcnt_short_serial", bytes([5, 0, 1]) + counted(b"3 O") + b"\x01")

    write("measurement_record", "meas", context + strip(replies["meas"]))
    write("measurement_record", "upld_3_0", context + strip(replies["upld 3 0"]))
    write("measurement_record", "meas_default_tables", b"\x00" + struct.pack("<HH", 52000, 1500)
          + strip(replies["meas"]))
    write("newest_record", "upld_0_0", context + strip(replies["upld 0 0"]))
    write("reference_record", "upld_0_1", strip(replies["upld 0 1"]))
    write("reference_record", "meas_w", strip(replies["meas w"]))
    write("calibration", "fram", b"".join(counted(strip(r)) for r in fram))

    def answer(reply, mode=0, piece=0):
        return bytes([mode, piece]) + counted(reply)

    def conversation(name, command, answers, flags=0, known=0, count=0, stop=0):
        write("conversation", name,
              bytes([COMMANDS.index(command), flags, known, count, stop]) + b"".join(answers))

    for command in ("meas", "meas w", "meas d", "rtc 24 05 01 09 08 07", "upld 0 1", "upld 0 2"):
        conversation(seed_name(command), command, [answer(replies[command], 1, 200)])
    # Over TCP only the time-out completes these replies; over serial the first piece settles.
    for command in ("ssid", "rtc"):
        conversation(seed_name(command), command, [answer(replies[command], SILENT)], flags=1)
    conversation("ssid_tcp_open", "ssid", [answer(replies["ssid"], SILENT)], stop=128 + 100)
    conversation("meas_serial", "meas", [answer(replies["meas"], 0, 0)], flags=1)
    conversation("meas_stopped", "meas", [answer(replies["meas"], 3, 50)], stop=128 + 3)
    conversation("sht_dark", "sht", [answer(replies["sht"], SILENT), answer(replies["meas d"], 1, 250)],
                 flags=1 | 2)
    conversation("sht_white_save_as", "sht",
                 [answer(replies["sht"], SILENT), answer(replies["meas w"])], flags=1 | 4 | 64)
    conversation("dcnt_newest", "dcnt", [answer(replies["dcnt"]), answer(replies["upld 0 0"])])
    conversation("dcnt_copy", "dcnt", [answer(replies["dcnt"]), answer(replies["upld 3 0"], 1, 250),
                                       answer(replies["dcnt"])], flags=8 | 16)
    conversation("dcnt_move_hangup", "dcnt", [answer(replies["dcnt"]),
                                              answer(replies["upld 3 1"][:3000], 4, 0)], flags=8)
    conversation("dcnt_count_only", "dcnt", [answer(replies["dcnt"])], flags=32)
    conversation("mclr", "mclr", [answer(replies["mclr"]), answer(replies["dcnt empty"])])
    conversation("mclr_error", "mclr", [answer(replies["error"])])
    conversation("fram", "fram 1 0", [answer(r) for r in fram])
    conversation("fram_drop", "fram 1 0", [answer(r) for r in fram[:10]] + [bytes([8, 0, 0, 0])])
    return replies


def file_seeds(build):
    sim = Sim(build, records=2)
    program = tempfile.mkdtemp(prefix="orvane-seeds-")
    cli = [os.path.join(build, "orvane-cli"), "measure", "--tcp", "127.0.0.1:%d" % sim.port,
           "--program-folder", program]
    for extra in (["--white"], ["--dark"], ["--count", "2"], ["--copy"]):
        subprocess.run(cli + extra, check=True, stdout=subprocess.DEVNULL)
    sim.close()

    def read(*parts):
        with open(os.path.join(program, *parts), "rb") as f:
            return f.read()

    samples = sorted(n for n in os.listdir(os.path.join(program, "DataBase")) if n != "DataList.csv")
    write("sample_file", "measured", read("DataBase", samples[0]))
    backup = sorted(n for n in os.listdir(os.path.join(program, "BackUp")) if n != "DataList.csv")
    write("sample_file", "copied", read("BackUp", backup[0]))
    write("reference_file", "white", read("white.csv"))
    write("reference_file", "dark", read("dark.csv"))
    write("wavelength_file", "vis", read("nm", "vis.nm"))
    write("wavelength_file", "nir", read("nm", "nir.nm"))
    # The harness's folders hold 20240501090807_Sample1.csv.
    write("data_list", "measured", read("DataBase", "DataList.csv"))
    write("data_list", "own_sample", b"20240501090807_Sample1.csv\r\n" * 2 + b"missing.csv\r\n")
    write("data_list", "outside", b"../DataBase/20240501090807_Sample1.csv\r\n.\r\n..\r\n"
          b"/etc/passwd\r\nDataList.csv\r\n")
    shutil.rmtree(program)

    settings = (b"[settings]\r\nView=0\r\nCSV=0\r\nCOM=/dev/ttyUSB0\r\nTYPE=1\r\n"
                b"Address=127.0.0.1\r\nPort=16384\r\n")
    paths = (b"[WhiteDarkPath]\r\nWhiteFilePath=white.csv\r\nDarkFilePath=dark.csv\r\n"
             b"[CompareDataPath]\r\nCompareDataPath=DataBase/20240501090807_Sample1.csv\r\n")
    write("program_ini", "all", settings + paths)
    write("program_ini", "settings_only", settings)
    write("ini_file", "settings", settings)
    write("ini_file", "paths", b"; comment\r\n" + paths)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    reply_seeds(build)
    file_seeds(build)


if __name__ == "__main__":
    main()
