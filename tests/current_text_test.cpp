// The text group of the current-formats layer: the encoding decision, the
// kinds told by grammar, #! line and source features, txt where unsure, and
// the classic text signatures left to the classic tables.
#include <gtest/gtest.h>

#include <string>

#include "context.hpp"
#include "current/layer.hpp"
#include "current/text_kinds.hpp"
#include "support.hpp"

namespace {

using namespace zarvo;
using namespace std::string_literals;

struct Answer {
    std::string candidates;
    std::string detail;
};

Answer ask(const std::string& bytes) {
    current::Probe probe = current::Probe::of_bytes(bytes);
    Context ctx;
    ctx.options = kCurrent;
    std::string c = current::identify(probe, ctx);
    return {c, ctx.detail};
}

// Only the text group, as the layer's last group asks it.
std::string text_group(const std::string& bytes) {
    current::Probe probe = current::Probe::of_bytes(bytes);
    Context ctx;
    ctx.options = kCurrent;
    ctx.probe = &probe;
    return rules::run(current::text_table(), probe.image(), ctx);
}

std::string utf16le(std::string_view ascii, bool bom) {
    std::string s = bom ? "\xFF\xFE"s : ""s;
    for (char c : ascii) s += c, s += '\0';
    return s;
}
std::string utf16be(std::string_view ascii, bool bom) {
    std::string s = bom ? "\xFE\xFF"s : ""s;
    for (char c : ascii) s += '\0', s += c;
    return s;
}
std::string utf32le(std::string_view ascii) {
    std::string s = "\xFF\xFE\0\0"s;
    for (char c : ascii) s += c, s += "\0\0\0"s;
    return s;
}

TEST(CurrentText, EncodingsAndLineEndsAreNamed) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"/>\r\n";
    struct Case {
        std::string bytes, candidates, detail;
    } cases[] = {
        {"plain words of a note\nand a second line\n", "txt", "ASCII, LF"},
        {"plain words\r\nsecond line\r\n", "txt", "ASCII, CRLF"},
        {"plain words\rsecond line\r", "txt", "ASCII, CR"},
        {"one\ntwo\r\nthree", "txt", "ASCII, mixed line ends"},
        {"no line end at all", "txt", "ASCII, no line ends"},
        {"\xEF\xBB\xBFtexte d\xC3\xA9j\xC3\xA0 vu\n", "txt", "UTF-8 with BOM, LF"},
        {"caf\xC3\xA9 cr\xC3\xA8me\n", "txt", "UTF-8, LF"},
        {utf16le(svg, true), "svg", "UTF-16LE with BOM, CRLF"},
        {utf16be(svg, true), "svg", "UTF-16BE with BOM, CRLF"},
        {utf16le("hello there\n", false), "txt", "UTF-16LE, LF"},
        {utf16be("hello there\n", false), "txt", "UTF-16BE, LF"},
        {utf32le("{\"a\": 1}\n"), "json", "UTF-32LE with BOM, LF"},
        // こんにちは、世界 in Shift-JIS, EUC-JP and ISO-2022-JP
        {"\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\n", "txt", "Shift-JIS, LF"},
        {"\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF\xA1\xA2\xC0\xA4\xB3\xA6\n", "txt", "EUC-JP, LF"},
        {"\x1B$B$3$s$K$A$O!\"@$3&\x1B(B\n", "txt", "ISO-2022-JP, LF"},
        {"Gr\xFC\xDF" "e aus M\xFCnchen, caf\xE9\n", "txt", "Latin-1, LF"},
    };
    for (const Case& c : cases) {
        Answer a = ask(c.bytes);
        EXPECT_EQ(a.candidates, c.candidates) << c.detail;
        EXPECT_EQ(a.detail, c.detail) << c.candidates;
    }
}

TEST(CurrentText, CharacterCutAtTheHeadsEndIsStillText) {
    // The head ends inside a three-byte character; the file goes on.
    std::string s;
    while (s.size() < current::kHeadBytes - 1) s += "\xE3\x81\x82 ";
    s.resize(current::kHeadBytes - 1);
    s += "\xE3\x81\x82 and more";
    ASSERT_EQ(static_cast<unsigned char>(s[current::kHeadBytes - 1]), 0xE3);
    EXPECT_EQ(ask(s).detail, "UTF-8, no line ends");
    // The same cut in a file that ends there is no UTF-8.
    EXPECT_NE(ask(s.substr(0, current::kHeadBytes)).detail, "UTF-8, no line ends");
}

TEST(CurrentText, BinaryIsTurnedDown) {
    for (const std::string& bytes : {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "text with a NUL\0 inside it\n"s, "bell\x07 and backspace\x08\n"s,
                                     "\x7F" "ELF\x02\x01\x01\0\0\0"s, "\xC3\x28 invalid UTF-8 with BOM"s.insert(0, "\xEF\xBB\xBF"),
                                     "\xFF\xFE\x00\xD8\x41\x00"s /* lone high surrogate then A */, ""s}) {
        EXPECT_EQ(text_group(bytes), "") << bytes;
    }
    // The quick turn-down on the first bytes, before any decoding.
    using current::textkind::surely_binary;
    EXPECT_TRUE(surely_binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s));
    EXPECT_TRUE(surely_binary("\x7F" "ELF\x02\x01\x01\0\0\0"s));
    EXPECT_FALSE(surely_binary("plain text"));
    EXPECT_FALSE(surely_binary(utf16le("<svg/>", false)));
    EXPECT_FALSE(surely_binary(utf16be("<svg/>", false)));
}

TEST(CurrentText, StructuredKindsByGrammar) {
    struct Case {
        std::string bytes, candidates;
    } cases[] = {
        {"{\"name\": \"x\", \"list\": [1, 2.5e3, true, null]}\n", "json"},
        {"[\n  {\"a\": 1},\n  {\"b\": \"two\"}\n]\n", "json"},
        {"{\"a\":1}\n{\"a\":2}\n{\"a\":3}\n", "jsonl,ndjson"},
        {"{\"type\": \"FeatureCollection\", \"features\": []}", "geojson,json"},
        {"<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "svg"},
        {"<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel/></rss>\n", "rss,xml"},
        {"<?xml version=\"1.0\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\"/>\n", "atom,xml"},
        {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"/>\n", "gpx"},
        {"<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>\n", "xsd"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x\">\n<plist version=\"1.0\"/>\n", "plist"},
        {"<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n</project>\n", "xml,pom"},
        {"<!-- page -->\n<!DOCTYPE html>\n<html lang=\"en\"><head></head></html>\n", "html,htm"},
        {"<note xmlns=\"urn:x\"><to>a</to></note>\n", "xml"},
        {"name,age,city\nann,31,\"Oslo, Norway\"\nbob,42,Rome\ncid,25,Lima\n", "csv"},
        {"name\tage\tcity\nann\t31\tOslo\nbob\t42\tRome\n", "tsv,tab"},
        {"---\nname: demo\nversion: 2\nitems:\n  - one\n  - two\n", "yaml,yml"},
        {"[package]\nname = \"demo\"\nversion = \"0.1.0\"\n\n[dependencies]\nserde = \"1\"\n", "toml"},
        {"[core]\n\tbare = false\n\tfilemode = true\n[remote]\n\turl = here\n", "ini,cfg,conf"},
        {"app.name=demo\napp.port=8080\napp.debug=false\n", "properties"},
        {"# Title\n\nSome words of prose here.\n\n## Part\n\nA [link](http://x) and more.\n", "md,markdown"},
        {"Title\n=====\n\n.. note::\n\n   A note with ``code`` inside.\n", "rst"},
        {"1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nBye\n", "srt"},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nHello\n", "vtt"},
        {"[Script Info]\nTitle: x\n", "ass,ssa"},
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", "ics"},
        {"From: ann@example.org\nTo: bob@example.org\nSubject: hi\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nbody\n", "eml"},
        {"From ann@example.org Mon Jan  1 10:00:00 2024\nFrom: ann@example.org\nSubject: x\n\nbody\n", "mbox"},
        {"diff --git a/x.c b/x.c\n--- a/x.c\n+++ b/x.c\n@@ -1 +1 @@\n-a\n+b\n", "patch,diff"},
        {"CREATE TABLE t (id INTEGER PRIMARY KEY);\nINSERT INTO t VALUES (1);\nINSERT INTO t VALUES (2);\n", "sql"},
        {"\\documentclass{article}\n\\begin{document}\nHi\n\\end{document}\n", "tex"},
        {"@article{key,\n  title = {A title},\n  year = {2020}\n}\n", "bib"},
        {"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n", "pem,crt,cer"},
        {"-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----\n", "pem,key"},
        {"-----BEGIN CERTIFICATE REQUEST-----\nMIIC\n", "csr,pem"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\n", "key"},
        {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA user@host\n", "pub"},
        {"FROM debian:bookworm\nRUN apt-get update\nCOPY . /src\nCMD [\"/src/run\"]\n", "Dockerfile"},
        {"cmake_minimum_required(VERSION 3.20)\nproject(demo CXX)\nadd_executable(demo main.cpp)\n", "CMakeLists.txt"},
        {"project('demo', 'c')\nsrc = files('main.c')\nexecutable('demo', src)\n", "meson.build"},
        {"CC = gcc\n\nall: demo\n\ndemo: main.o\n\t$(CC) -o $@ $^\n\n.PHONY: all\n", "Makefile,mk"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.bytes).candidates, c.candidates) << c.bytes;
}

TEST(CurrentText, ScriptsByTheirInterpreterLine) {
    struct Case {
        std::string first_line, candidates;
    } cases[] = {
        {"#!/bin/sh", "sh"},          {"#!/bin/bash", "sh,bash"},          {"#!/usr/bin/env bash", "sh,bash"},
        {"#!/bin/zsh", "zsh,sh"},     {"#!/usr/bin/fish", "fish"},          {"#!/usr/bin/python3", "py"},
        {"#!/usr/bin/python3.11", "py"}, {"#!/usr/bin/env python", "py"},   {"#!/usr/bin/env -S python3 -u", "py"},
        {"#!/usr/bin/env perl", "pl,pm"}, {"#!/usr/bin/ruby", "rb"},       {"#!/usr/bin/env node", "js,mjs,cjs"},
        {"#!/usr/bin/php", "php"},    {"#!/usr/bin/lua5.4", "lua"},         {"#!/usr/bin/tclsh", "tcl"},
        {"#!/usr/bin/awk -f", "awk"}, {"#!/usr/bin/env Rscript", "r"},     {"#!/usr/bin/env pwsh", "ps1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.first_line + "\nsomething here\n").candidates, c.candidates) << c.first_line;
}

TEST(CurrentText, SourceCodeByItsFeatures) {
    struct Case {
        std::string bytes, candidates;
    } cases[] = {
        {"import os\nfrom sys import argv\n\n\ndef main():\n    if len(argv) > 1:\n        print(argv[1])\n    elif True:\n"
         "        pass\n\n\nif __name__ == \"__main__\":\n    main()\n",
         "py"},
        {"#include <stdio.h>\n#include <stdlib.h>\n\nstatic int count(const char *s)\n{\n    int n = 0;\n    while (*s++)\n"
         "        n++;\n    return n;\n}\n\nint main(void)\n{\n    printf(\"%d\\n\", count(\"abc\"));\n    return 0;\n}\n",
         "c"},
        {"#ifndef DEMO_H\n#define DEMO_H\n\ntypedef struct point {\n    int x;\n    int y;\n} point;\n\nextern int area(const point *p);\n\n#endif\n",
         "h"},
        {"#include <vector>\n#include <string>\n\nnamespace demo {\n\ntemplate <typename T>\nclass Box {\npublic:\n"
         "    explicit Box(T v) : v_(v) {}\n    T get() const { return v_; }\nprivate:\n    T v_;\n};\n\n"
         "std::vector<std::string> names();\n\n}  // namespace demo\n\nint main() { return 0; }\n",
         "cpp,cc,cxx"},
        {"package main\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc main() {\n\tx := 1\n\tif err := run(); err != nil {\n"
         "\t\tfmt.Println(err)\n\t\tos.Exit(x)\n\t}\n}\n",
         "go"},
        {"use std::collections::HashMap;\n\n#[derive(Debug)]\npub struct Item {\n    name: String,\n}\n\nimpl Item {\n"
         "    pub fn new(name: &str) -> Self {\n        let mut map = HashMap::new();\n        map.insert(1, 2);\n"
         "        Item { name: name.to_string() }\n    }\n}\n",
         "rs"},
        {"'use strict';\n\nconst path = require('path');\nconst fs = require('fs');\n\nfunction read(name) {\n"
         "  const full = path.join(__dirname, name);\n  if (full === undefined) return null;\n  return fs.readFileSync(full);\n}\n\n"
         "module.exports = { read };\n",
         "js,mjs,cjs"},
        {"export interface Options {\n  name: string;\n  count: number;\n  readonly flag: boolean;\n}\n\n"
         "export function make(o: Options): string {\n  const n: number = o.count;\n  return o.name + n;\n}\n",
         "ts"},
        {"package org.example;\n\nimport java.util.List;\n\npublic class Demo {\n    private final int n;\n\n"
         "    @Override\n    public String toString() {\n        return \"x\";\n    }\n\n"
         "    public static void main(String[] args) throws Exception {\n        System.out.println(args.length);\n    }\n}\n",
         "java"},
        {"body {\n  margin: 0;\n  padding: 0;\n  color: #333;\n}\n\n@media (max-width: 600px) {\n  .nav {\n    display: none;\n"
         "    border: 1px solid red;\n  }\n}\n",
         "css"},
        {"package Demo::Thing;\nuse strict;\nuse warnings;\n\nsub new {\n    my ($class, %args) = @_;\n    my $self = { %args };\n"
         "    return bless $self, $class;\n}\n\n1;\n",
         "pl,pm"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.bytes).candidates, c.candidates) << c.bytes;
}

TEST(CurrentText, ProseAndWeakEvidenceAreTxt) {
    for (const std::string& bytes :
         {"This is a letter. It says that the function of the committee is to let any member export\n"
          "the number of a string of votes, from this day on, with all the care that is due.\n"s,
          "x = 1\ny = 2\n"s, "a: b\nc: d\n"s, "# a lone comment\n"s}) {
        EXPECT_EQ(ask(bytes).candidates, "txt") << bytes;
    }
    // Too little to be told text at all: a few bytes, one long run without
    // spaces or line ends, bytes that are mostly outside ASCII.
    for (const std::string& bytes : {"fLaC"s, "%PDF-1."s, "d3:key5:value5:otheri3ee"s, std::string(3000, 'l'),
                                     "\xCA\xFE\xBA\xBE\xFF\xFF\xFF\xFF and"s}) {
        EXPECT_EQ(ask(bytes).candidates, "") << bytes;
    }
}

TEST(CurrentText, HostileTextEndsInsideTheHead) {
    // Unbalanced JSON and XML, nesting past any depth, a line longer than the head.
    for (const std::string& bytes : {std::string(5000, '['), std::string(5000, '{'), "<a><b><c"s + std::string(5000, '<'),
                                     "{\"a\": [1, 2, {\"b\": "s, std::string(9000, 'x'), "<?xml version=\"1.0\""s,
                                     "<!DOCTYPE x [ <!ENTITY a \">\"> "s, "\"unterminated,field\nmore"s}) {
        Answer a = ask(bytes);  // no crash, no hang; an answer of the text group or none
        EXPECT_TRUE(a.candidates.empty() || a.candidates == "txt" || a.candidates == "json" || a.candidates == "xml")
            << a.candidates;
    }
}

TEST(CurrentText, ClassicTextSignaturesKeepTheClassicAnswer) {
    oxtarn::test::TempDir dir;
    for (const std::string& bytes : {"{\\rtf1\\ansi hello}\n"s, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n"s,
                                     "<html><head><title>t</title></head></html>\n"s, "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n"s,
                                     "Received: from x\nSubject: y\n\nbody\n"s, "begin 644 x\n`\nend\n"s, "MIME-Version: 1.0\n"s,
                                     "<?xml version=\"1.0\"?>\n<helpset version=\"2.0\"/>\n"s, "@echo off\r\necho hi\r\n"s,
                                     "#!/usr/bin/perl\nprint 1;\n"s, "<?XML version=\"1.0\"?>\n<x/>\n"s}) {
        EXPECT_EQ(text_group(bytes), "") << bytes;
        std::string path = dir.write("sample", bytes);
        EXPECT_EQ(oxtarn::test::info(path, 256, kQuiet | kCurrent), oxtarn::test::info(path, 256, kQuiet)) << bytes;
    }
}

}  // namespace
