<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name></name>
    <message id="appTitle">
        <source>Zeltra Stores</source>
        <translation>Zeltra Stores</translation>
    </message>
</context>
</TS>
