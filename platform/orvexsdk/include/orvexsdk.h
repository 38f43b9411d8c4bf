/*
 * Device SDK interface: every call the program makes to reach a device (search, login, information,
 * configuration by command number, the device HTTP API, firmware, channels and live view).
 *
 * Conventions:
 * - Integer types have fixed widths on every platform; records are byte blocks whose offsets the
 *   callers give. The record structs below fix only their sizes.
 * - Calls answer 1 (success) or 0 (failure) unless stated otherwise; after a failure
 *   ORVEX_GetLastError() answers the reason on the calling thread.
 * - Handles are opaque; a null handle is a failed login. Calls are blocking and may be made from
 *   many threads at once, each on its own handles. Callbacks run on the SDK's own threads.
 */
#ifndef ORVEXSDK_H
#define ORVEXSDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef int32_t ORVEX_RESULT; /* 1 success, 0 failure */
typedef void *ORVEX_HANDLE;   /* login handle */
typedef void *ORVEX_FIND_HANDLE;
typedef void *ORVEX_PLAY_HANDLE;

/* ---- Error codes (ORVEX_GetLastError) ----------------------------------------------------------- */
#define ORVEX_ERR_NONE 0
#define ORVEX_ERR_INVALID_PARAM 1
#define ORVEX_ERR_USER_PASSWORD 2
#define ORVEX_ERR_INVALID_HANDLE 3
#define ORVEX_ERR_BUFFER_TOO_SMALL 4
#define ORVEX_ERR_NOT_INITIALIZED 5
#define ORVEX_ERR_CONNECT_FAILED 6
#define ORVEX_ERR_COMMAND_FAILED 7
#define ORVEX_ERR_NOT_SUPPORTED 8
#define ORVEX_ERR_NO_RESOURCE 9
#define ORVEX_ERR_FILE_MISMATCH 10 /* a configuration file made by a device of another model */
#define ORVEX_ERR_TIMEOUT 114
#define ORVEX_ERR_IP_CONFLICT 12800

/* ---- Record sizes and field offsets ------------------------------------------------------------ */
#define ORVEX_DISCOVERY_RECORD_SIZE 456
#define ORVEX_DISC_OFF_IP 0
#define ORVEX_DISC_OFF_MODEL 64
#define ORVEX_DISC_OFF_SERIAL 128
#define ORVEX_DISC_OFF_MAC 192
#define ORVEX_DISC_OFF_NAME 256
#define ORVEX_DISC_OFF_VERSION 320
#define ORVEX_DISC_OFF_TYPE 384
#define ORVEX_DISC_OFF_PORT 388
#define ORVEX_DISC_OFF_EXTRA 392
#define ORVEX_DISC_TEXT_LEN 64

#define ORVEX_LOGIN_INFO_SIZE 788
#define ORVEX_LOGIN_OFF_IP 0
#define ORVEX_LOGIN_IP_LEN 260
#define ORVEX_LOGIN_OFF_PORT 260
#define ORVEX_LOGIN_OFF_USER 264
#define ORVEX_LOGIN_USER_LEN 132
#define ORVEX_LOGIN_OFF_PASSWORD 396
#define ORVEX_LOGIN_PASSWORD_LEN 128
#define ORVEX_LOGIN_OFF_RESERVED 524
#define ORVEX_LOGIN_OFF_DEVTYPE 528
#define ORVEX_LOGIN_DEVICE_INFO_SIZE 72 /* type at 0, channel count at 8, serial number text at 12 */

#define ORVEX_DEVICE_INFO_SIZE 60 /* type at 0, channel count at 8 (signed 32-bit) */
#define ORVEX_DEVICE_BASE_INFO_SIZE 2544
#define ORVEX_BASE_OFF_PROTO_NAME 2072
#define ORVEX_BASE_PROTO_NAME_LEN 256
#define ORVEX_CHL_BASIC_INFO_SIZE 836 /* model at 4, serial number at 68, version at 132, 64 bytes each */
#define ORVEX_CHL_DETAIL_SIZE 84      /* channel at 0, state at 8 (1 online), UTF-8 name at 16 */
#define ORVEX_CHL_DETAIL_NAME_LEN 68
/* One recorder channel: id at 0; status at 8 (1 online, 2 no camera bound, other offline); channel type
 * at 16 (1 analog, also read as the device HTTP API flag); camera address at 28 (64 bytes) and port at
 * 92; UTF-8 device-side name at 96; access type at 232. */
#define ORVEX_CHL_DETAIL_EX_SIZE 264
#define ORVEX_CHL_EX_OFF_STATUS 8
#define ORVEX_CHL_EX_OFF_TYPE 16
#define ORVEX_CHL_EX_OFF_ADDR 28
#define ORVEX_CHL_EX_ADDR_LEN 64
#define ORVEX_CHL_EX_OFF_PORT 92
#define ORVEX_CHL_EX_OFF_NAME 96
#define ORVEX_CHL_EX_NAME_LEN 136
#define ORVEX_CHL_EX_OFF_ACCESS 232
#define ORVEX_CHL_STATUS_ONLINE 1
#define ORVEX_CHL_STATUS_UNBOUND 2
#define ORVEX_REV_TIMEOUT_SIZE 136 /* SDK time-out (ms) at 0, upgrade time-out (s) at 4 */

#define ORVEX_DEV_INFO_CFG_SIZE 768 /* command 100: model 0, serial 64, version 128, MAC 192, name 256 */
#define ORVEX_NET_ADDR_CFG_SIZE 584 /* command 170: address 0, gateway 40, subnet mask 72 (32 each) */
#define ORVEX_NET_ADDR_OFF_IP 0
#define ORVEX_NET_ADDR_OFF_GATEWAY 40
#define ORVEX_NET_ADDR_OFF_MASK 72
#define ORVEX_NET_ADDR_TEXT_LEN 32
#define ORVEX_NET_CARDS_SIZE 29228 /* commands 177/176: cards from 12, 3,636 bytes each, 8 at most */
#define ORVEX_NET_CARDS_OFF_FIRST 12
#define ORVEX_NET_CARD_SIZE 3636
#define ORVEX_NET_CARD_MAX 8
/* Fields of one network card, from the card's start. */
#define ORVEX_NET_CARD_OFF_WORK_MODE 704 /* 32-bit: work-mode code of the port */
#define ORVEX_NET_CARD_OFF_ADDR_MODE 708 /* 32-bit: ORVEX_ADDR_MODE_* */
#define ORVEX_NET_CARD_OFF_IP 908
#define ORVEX_NET_CARD_OFF_MASK 972
#define ORVEX_NET_CARD_OFF_GATEWAY 1036
#define ORVEX_NET_CARD_TEXT_LEN 64
#define ORVEX_ADDR_MODE_STATIC 0
#define ORVEX_ADDR_MODE_PPPOE 1
#define ORVEX_ADDR_MODE_DHCP 2
#define ORVEX_CLOUD_INFO_SIZE 592 /* enabled 0, server 12, user 140, status 368, register code 372 */
#define ORVEX_UPGRADE_STATUS_SIZE 268
/* Upgrade-status record: 32-bit status code, percentage and the channel it speaks of. */
#define ORVEX_UPGRADE_STATUS_OFF_CODE 0
#define ORVEX_UPGRADE_STATUS_OFF_PERCENT 4
#define ORVEX_UPGRADE_STATUS_OFF_CHANNEL 8
#define ORVEX_UPGRADE_CODE_IDLE 0
#define ORVEX_UPGRADE_CODE_PREPARING 1
#define ORVEX_UPGRADE_CODE_READY 3 /* ready for the package; also while it uploads */
#define ORVEX_UPGRADE_CODE_PROGRESS 4
#define ORVEX_UPGRADE_CODE_FAILED 5
#define ORVEX_UPGRADE_CODE_DONE 8
#define ORVEX_UPGRADE_CODE_MISMATCH 10 /* the package does not match the device */
#define ORVEX_UPGRADE_CODE_TIMEOUT 12
#define ORVEX_UPGRADE_KIND_FIRMWARE 3 /* kind of ORVEX_UpgradeDevice and type of a channel request */
#define ORVEX_UPGRADE_WORK_SIZE 64
#define ORVEX_UPGRADE_CHL_WORK_SIZE 512
#define ORVEX_UPGRADE_CHL_REQUEST_SIZE 2440
/* Channel-upgrade request: type, channel count (0: the device itself), 32-bit channel ids, and the
 * package path (UTF-8, NUL-terminated inside its field). */
#define ORVEX_UPGRADE_CHL_OFF_TYPE 0
#define ORVEX_UPGRADE_CHL_OFF_COUNT 4
#define ORVEX_UPGRADE_CHL_OFF_IDS 8
#define ORVEX_UPGRADE_CHL_MAX_IDS 512
#define ORVEX_UPGRADE_CHL_OFF_PATH 2056
#define ORVEX_UPGRADE_CHL_PATH_LEN 384
#define ORVEX_PREVIEW_INFO_SIZE 288
/* ORVEX_RealPlayByUrl preview record: 32-bit channel at 0, stream at 4 (ORVEX_STREAM_*), link mode at 8
 * (1 TCP), the caller's native window handle (64-bit) at 16; the rest zero. */
#define ORVEX_PREVIEW_OFF_CHANNEL 0
#define ORVEX_PREVIEW_OFF_STREAM 4
#define ORVEX_PREVIEW_OFF_LINK_MODE 8
#define ORVEX_PREVIEW_OFF_WINDOW 16
#define ORVEX_STREAM_MAIN 0
#define ORVEX_STREAM_SUB 1
#define ORVEX_STREAM_URL_LEN 512
#define ORVEX_DIAG_URL_LEN 512
#define ORVEX_ADD_CHANNEL_REQUEST_SIZE 3140
/* ORVEX_AddVideoChannel request: the camera's address (local 8-bit text), port, user name and password
 * (NUL-terminated inside their fields), then the access protocol (32-bit, 2), a 16-bit 1 and a 32-bit 1;
 * every other byte 0. */
#define ORVEX_ADD_CHANNEL_OFF_IP 8
#define ORVEX_ADD_CHANNEL_IP_LEN 128
#define ORVEX_ADD_CHANNEL_OFF_PORT 136
#define ORVEX_ADD_CHANNEL_OFF_USER 140
#define ORVEX_ADD_CHANNEL_USER_LEN 256
#define ORVEX_ADD_CHANNEL_OFF_PASSWORD 396
#define ORVEX_ADD_CHANNEL_PASSWORD_LEN 256
#define ORVEX_ADD_CHANNEL_OFF_PROTOCOL 652
#define ORVEX_ADD_CHANNEL_OFF_STREAM 656 /* 16-bit */
#define ORVEX_ADD_CHANNEL_OFF_ENABLE 660
#define ORVEX_ADD_CHANNEL_PROTOCOL_PRIVATE 2
/* The channel list of ORVEX_AddVideoChannel's result and of ORVEX_DeleteVideoChannel's request: a 32-bit
 * count, then that many 32-bit channel numbers. The result names the channel created. */
#define ORVEX_CHANNEL_LIST_SIZE 2180
#define ORVEX_CHANNEL_LIST_OFF_COUNT 0
#define ORVEX_CHANNEL_LIST_OFF_IDS 4
#define ORVEX_CHANNEL_LIST_MAX_IDS 544
#define ORVEX_PASSWORD_RECORD_SIZE 900
#define ORVEX_MODIFY_ADDR_SIZE 864
/* ORVEX_ModifyDeviceAddr record: UTF-8 texts of at most ORVEX_MODIFY_ADDR_TEXT_LEN bytes, NUL-terminated */
#define ORVEX_MODIFY_ADDR_OFF_USER 0
#define ORVEX_MODIFY_ADDR_OFF_PASSWORD 32
#define ORVEX_MODIFY_ADDR_OFF_IP 64
#define ORVEX_MODIFY_ADDR_OFF_GATEWAY 96
#define ORVEX_MODIFY_ADDR_OFF_MASK 128
#define ORVEX_MODIFY_ADDR_OFF_SERIAL 160
#define ORVEX_MODIFY_ADDR_OFF_MAC 192
#define ORVEX_MODIFY_ADDR_TEXT_LEN 24

/* Records of the basic settings: sizes, and the fields that callers set. */
#define ORVEX_TIME_CFG_SIZE 288 /* system time (ORVEX_GetSystemTimeCfg / ORVEX_SetSystemTimeCfg) */
#define ORVEX_DST_CFG_SIZE 168  /* daylight-saving record, as command 260 answers it */
#define ORVEX_DST_SET_SIZE 288  /* command 261: the daylight-saving record in a block of this size, zero past it */
#define ORVEX_NTP_CFG_SIZE 1576 /* command 112/113: 64-bit "given" marker at 0, 32-bit enable at 8 */
#define ORVEX_NTP_OFF_ENABLE 8
#define ORVEX_NTP_MODE_SIZE 260 /* command 512/513: 32-bit mode at 0 (3 NTP, 0 manual) */
#define ORVEX_NTP_MODE_NTP 3
#define ORVEX_DNS_CFG_SIZE 652 /* command 174/175 */
#define ORVEX_PORT_CFG_SIZE 76 /* command 178/179 */
#define ORVEX_ZIV_CFG_SIZE 864 /* command 172/173: network-passport service */
#define ORVEX_SNMP_CFG_SIZE 912
#define ORVEX_EMAIL_CFG_SIZE 768 /* command 496/497: UTF-8 address at 0 */
#define ORVEX_EMAIL_LEN 256
#define ORVEX_STORAGE_STRATEGY_SIZE 1320 /* command 504/505: 32-bit fields below */
#define ORVEX_STORAGE_OFF_FIRST 0
#define ORVEX_STORAGE_OFF_ENABLE 4
/* ORVEX_ModifyPassword: NUL-terminated UTF-8 texts in an ORVEX_PASSWORD_RECORD_SIZE record. */
#define ORVEX_PSWD_OFF_USER 0
#define ORVEX_PSWD_USER_LEN 260
#define ORVEX_PSWD_OFF_NEW 260
#define ORVEX_PSWD_OFF_OLD 516
#define ORVEX_PSWD_LEN 256
/* Fields of a container entry of ORVEX_FormatContainers. */
#define ORVEX_CONTAINER_OFF_COUNT 0
#define ORVEX_CONTAINER_OFF_TYPE 4
/* ORVEX_DownloadFileStream: package address, a 32-bit kind (1 file) and the local path without
 * extension (UTF-8); the SDK writes the path with ".tgz" appended. */
#define ORVEX_DOWNLOAD_INFO_SIZE 1048
#define ORVEX_DOWNLOAD_OFF_URL 0
#define ORVEX_DOWNLOAD_URL_LEN 512
#define ORVEX_DOWNLOAD_OFF_KIND 512
#define ORVEX_DOWNLOAD_OFF_PATH 516
#define ORVEX_DOWNLOAD_PATH_LEN 260
/* States of ORVEX_QueryPackStatus. */
#define ORVEX_PACK_FAILED 0
#define ORVEX_PACK_READY 2

/* Fields of the basic-settings records, as the basic configuration pages read and write them. 32-bit
 * integers unless a line says otherwise; texts are NUL-terminated UTF-8 within the room given. */
/* System time (ORVEX_GetSystemTimeCfg, ORVEX_TIME_CFG_SIZE): the zone index (a row of the program's zone
 * table) and the device's local standard time. */
#define ORVEX_TIME_OFF_ZONE 0
#define ORVEX_TIME_OFF_YEAR 4
#define ORVEX_TIME_OFF_MONTH 8
#define ORVEX_TIME_OFF_DAY 12
#define ORVEX_TIME_OFF_HOUR 16
#define ORVEX_TIME_OFF_MINUTE 20
#define ORVEX_TIME_OFF_SECOND 24
/* NTP (commands 112/113): 64-bit fields, except the enable (ORVEX_NTP_OFF_ENABLE). */
#define ORVEX_NTP_OFF_GIVEN 0
#define ORVEX_NTP_OFF_ADDR_TYPE 16 /* ORVEX_NTP_ADDR_* */
#define ORVEX_NTP_OFF_IPV4 24
#define ORVEX_NTP_OFF_DOMAIN 88
#define ORVEX_NTP_ADDR_LEN 64
#define ORVEX_NTP_OFF_PORT 152
#define ORVEX_NTP_OFF_INTERVAL 160 /* seconds */
#define ORVEX_NTP_ADDR_IPV4 0
#define ORVEX_NTP_ADDR_DOMAIN 2
/* Daylight saving (commands 260/261): on at 0, then the start and the end rule (month 1-12, week 1-5 with
 * 5 the last, weekday 0 Sunday to 6, hour), then the offset in minutes. */
#define ORVEX_DST_OFF_ENABLE 0
#define ORVEX_DST_OFF_START 4
#define ORVEX_DST_OFF_END 20
#define ORVEX_DST_OFF_BIAS 36
/* The device's clock (command 526, read on ORVEX_DEVICE_CHANNEL): 64-bit seconds since 1970 UTC. */
#define ORVEX_GET_DEVICE_CLOCK 526
#define ORVEX_DEVICE_CLOCK_SIZE 240
#define ORVEX_DEVICE_CLOCK_OFF_UTC 8
/* DNS (commands 174/175): dotted IPv4 texts. */
#define ORVEX_DNS_OFF_PREFERRED 8
#define ORVEX_DNS_OFF_ALTERNATE 268
#define ORVEX_DNS_ADDR_LEN 260
/* Ports (commands 178/179). */
#define ORVEX_PORT_OFF_HTTP 0
#define ORVEX_PORT_OFF_HTTPS 4
/* Network-passport service (commands 172/173). */
#define ORVEX_ZIV_OFF_ENABLE 0
#define ORVEX_ZIV_OFF_RESERVED 4 /* answered by the device, sent back unchanged */
#define ORVEX_ZIV_OFF_AUTH 8
#define ORVEX_ZIV_OFF_USER 20
#define ORVEX_ZIV_USER_LEN 64
#define ORVEX_ZIV_OFF_PASSWORD 84
#define ORVEX_ZIV_PASSWORD_LEN 256
#define ORVEX_ZIV_OFF_SERVER 344
#define ORVEX_ZIV_SERVER_LEN 64
#define ORVEX_ZIV_OFF_PORT 408
/* SNMP (ORVEX_GetSNMPInfo / ORVEX_SetSNMPInfo, ORVEX_SNMP_CFG_SIZE). */
#define ORVEX_SNMP_OFF_ENABLE 0
#define ORVEX_SNMP_OFF_VERSION 4 /* 0 SNMPv2, 1 SNMPv3 */
#define ORVEX_SNMP_OFF_COMMUNITY 8
#define ORVEX_SNMP_COMMUNITY_LEN 328
#define ORVEX_SNMP_OFF_USER 336
#define ORVEX_SNMP_USER_LEN 32
#define ORVEX_SNMP_OFF_AUTH_MODE 368 /* algorithm name, e.g. "MD5" */
#define ORVEX_SNMP_MODE_LEN 16
#define ORVEX_SNMP_OFF_AUTH_PASSWORD 384
#define ORVEX_SNMP_PASSWORD_LEN 64
#define ORVEX_SNMP_OFF_ENC_MODE 448 /* algorithm name, e.g. "DES" */
#define ORVEX_SNMP_OFF_ENC_PASSWORD 464
/* Further fields of the network cards (commands 176/177): the count of cards in use at 0, the record's
 * listing key at 8; of each card its NIC id (from 1) at 0, its listing key and the PPPoE account. */
#define ORVEX_NET_CARDS_OFF_COUNT 0
#define ORVEX_NET_CARDS_OFF_LIST_KEY 8
#define ORVEX_NET_CARD_OFF_ID 0
#define ORVEX_NET_CARD_OFF_LIST_KEY 260
#define ORVEX_NET_CARD_OFF_PPPOE_USER 712
#define ORVEX_NET_CARD_PPPOE_USER_LEN 64
#define ORVEX_NET_CARD_OFF_PPPOE_PASSWORD 776
#define ORVEX_NET_CARD_PPPOE_PASSWORD_LEN 132
/* NIC capability (ORVEX_CAPABILITY_NIC): the count of operating modes at 40, the modes from 44. */
#define ORVEX_NIC_CAP_OFF_COUNT 40
#define ORVEX_NIC_CAP_OFF_MODES 44
#define ORVEX_NIC_CAP_MODE_MAX 152
/* Storage status (command 472): capacities in MB and the disk state (0 none, 1 unformatted, 2 formatting,
 * 3 normal, 4 sleeping, 5 abnormal, 6 switching, 7 uninstalled, 8 initialising). */
#define ORVEX_STORAGE_STATUS_SIZE 40064
#define ORVEX_STORAGE_OFF_FREE_MB 7052
#define ORVEX_STORAGE_OFF_TOTAL_MB 7056
#define ORVEX_STORAGE_OFF_DISK_STATE 7124
/* Storage strategy (commands 504/505): the recording mode (ORVEX_STORAGE_OFF_ENABLE) and the stream kept
 * for each policy: scheduled, manual and alarm recording. */
#define ORVEX_STORAGE_OFF_STREAM_SCHEDULED 12
#define ORVEX_STORAGE_OFF_STREAM_MANUAL 16
#define ORVEX_STORAGE_OFF_STREAM_ALARM 20

/* Platform-access records: intelligent server (commands 486/487) and management server (492/493).
 * Texts are NUL-terminated UTF-8 within the room (_LEN bytes, terminator included) their field has;
 * numbers are 32-bit. Every byte not named here is carried through unchanged. */
#define ORVEX_INTELLIGENT_SERVER_SIZE 5476
#define ORVEX_ISRV_OFF_ENABLE 0
#define ORVEX_ISRV_OFF_FLAG 8  /* set to 1 with the enable */
#define ORVEX_ISRV_OFF_TYPE 12 /* platform communication type */
#define ORVEX_ISRV_TYPE_PLATFORM 1
#define ORVEX_ISRV_TYPE_IMAGE_DATABASE 51
#define ORVEX_ISRV_OFF_CAMERA_NO 16
#define ORVEX_ISRV_LEN_CAMERA_NO 128
#define ORVEX_ISRV_OFF_DEVICE_NO 144
#define ORVEX_ISRV_LEN_DEVICE_NO 128
#define ORVEX_ISRV_OFF_SERVER_IP 272
#define ORVEX_ISRV_LEN_SERVER_IP 32
#define ORVEX_ISRV_OFF_SERVER_PORT 304
#define ORVEX_ISRV_OFF_DEVICE_ID 436
#define ORVEX_ISRV_LEN_DEVICE_ID 128
#define ORVEX_ISRV_OFF_USER 564
#define ORVEX_ISRV_LEN_USER 132
#define ORVEX_ISRV_OFF_ACCESS_SET 696 /* 1: an access code is present */
#define ORVEX_ISRV_OFF_ACCESS_CODE 700
#define ORVEX_ISRV_LEN_ACCESS_CODE 384
#define ORVEX_ISRV_OFF_COORD_MODE 1084
#define ORVEX_ISRV_OFF_CONN_MODE 1152
#define ORVEX_ISRV_OFF_REPORT_TYPE 1156
#define ORVEX_MANAGE_SERVER_SIZE 2884
#define ORVEX_MSRV_OFF_ENABLE 0
#define ORVEX_MSRV_OFF_PROTOCOL 8 /* 1 GB/T28181, 0 VORN */
#define ORVEX_MSRV_PROTOCOL_GB28181 1
#define ORVEX_MSRV_PROTOCOL_VORN 0
#define ORVEX_MSRV_OFF_DEVICE_ID 12
#define ORVEX_MSRV_LEN_DEVICE_ID 64
#define ORVEX_MSRV_OFF_SERVER_ID 76
#define ORVEX_MSRV_LEN_SERVER_ID 64
#define ORVEX_MSRV_OFF_DEVICE_NAME 140
#define ORVEX_MSRV_LEN_DEVICE_NAME 64
#define ORVEX_MSRV_OFF_PASSWORD 204
#define ORVEX_MSRV_LEN_PASSWORD 32
#define ORVEX_MSRV_OFF_VIDEO_CHL_ID 236
#define ORVEX_MSRV_LEN_VIDEO_CHL_ID 64
#define ORVEX_MSRV_OFF_AUDIO_CHL_ID 300
#define ORVEX_MSRV_LEN_AUDIO_CHL_ID 64
#define ORVEX_MSRV_OFF_EXPIRATION 364
#define ORVEX_MSRV_OFF_SERVER_IP 368
#define ORVEX_MSRV_LEN_SERVER_IP 64
#define ORVEX_MSRV_OFF_SERVER_PORT 432
/* Video-intercom records. Texts are NUL-terminated of at most ORVEX_RELATION_TEXT_LEN bytes with the
 * terminator; a unit list is a 32-bit count and a pointer to ORVEX_UNIT_LIST_MAX 32-bit unit numbers. */
#define ORVEX_RELATION_TEXT_LEN 64
#define ORVEX_UNIT_LIST_MAX 9
#define ORVEX_LOCATION_INFO_SIZE 288
#define ORVEX_LOC_OFF_COMPOUND 0
#define ORVEX_LOC_OFF_PHASE 64
#define ORVEX_LOC_OFF_BUILDING 68
#define ORVEX_LOC_OFF_UNIT_NUM 72
#define ORVEX_LOC_OFF_UNIT_LIST 80 /* pointer */
#define ORVEX_LOC_OFF_ROOM 88
#define ORVEX_LOC_OFF_EXTENSION 92
#define ORVEX_LOC_OFF_STATION_TYPE 96
#define ORVEX_RELATED_DEV_SIZE 592
#define ORVEX_REL_OFF_SEQ 0
#define ORVEX_REL_OFF_DEVICE_TYPE 4
#define ORVEX_REL_OFF_COMPOUND 68
#define ORVEX_REL_OFF_PHASE 132
#define ORVEX_REL_OFF_BUILDING 136
#define ORVEX_REL_OFF_UNIT_NUM 140
#define ORVEX_REL_OFF_UNIT_LIST 144 /* pointer */
#define ORVEX_REL_OFF_ROOM 152
#define ORVEX_REL_OFF_EXTENSION 156
#define ORVEX_REL_OFF_STATION_TYPE 160
#define ORVEX_REL_OFF_ADDRESS 224
#define ORVEX_REL_OFF_PROTOCOL 288
#define ORVEX_REL_OFF_BUTTON 352
/* At most this many related devices per ORVEX_AddRelatedDeviceInfo call. */
#define ORVEX_RELATED_BATCH_MAX 64
#define ORVEX_RELATED_RESULT_SIZE 76 /* entry identifier (its sequence number) at 0, result code at 4 */
#define ORVEX_RES_OFF_ID 0
#define ORVEX_RES_OFF_CODE 4
/* ---- Command numbers of ORVEX_GetDevConfig / ORVEX_SetDevConfig ------------------------------- */
#define ORVEX_GET_DEVICE_INFO_CFG 100
#define ORVEX_GET_NTP_CFG 112
#define ORVEX_SET_NTP_CFG 113
#define ORVEX_GET_STREAM_CFG 122
#define ORVEX_SET_STREAM_CFG 123
#define ORVEX_GET_CAPTURE_MODE 124
#define ORVEX_SET_CAPTURE_MODE 125
#define ORVEX_GET_OSD_CONTENT 144
#define ORVEX_SET_OSD_CONTENT 145
#define ORVEX_GET_OSD_STYLE 146
#define ORVEX_SET_OSD_STYLE 147
#define ORVEX_GET_NET_ADDR_CFG 170
#define ORVEX_GET_ZIV_CFG 172
#define ORVEX_SET_ZIV_CFG 173
#define ORVEX_SET_DNS_CFG 174
#define ORVEX_GET_DNS_CFG 175
#define ORVEX_SET_NETWORK_CARDS 176
#define ORVEX_GET_NETWORK_CARDS 177
#define ORVEX_SET_DEV_PORT 178
#define ORVEX_GET_DEV_PORT 179
#define ORVEX_GET_DST_CFG 260
#define ORVEX_SET_DST_CFG 261
#define ORVEX_GET_ARMING_PLAN 280
#define ORVEX_SET_ARMING_PLAN 281
#define ORVEX_GET_STORAGE_STATUS 472
#define ORVEX_GET_ADD_WITHOUT_SIGNUP 480
#define ORVEX_SET_ADD_WITHOUT_SIGNUP 481
#define ORVEX_GET_INTELLIGENT_SERVER 486
#define ORVEX_SET_INTELLIGENT_SERVER 487
#define ORVEX_GET_MANAGE_SERVER 492
#define ORVEX_SET_MANAGE_SERVER 493
#define ORVEX_GET_EMAIL_CFG 496
#define ORVEX_SET_EMAIL_CFG 497
#define ORVEX_GET_CHL_STORAGE_STRATEGY 504
#define ORVEX_SET_CHL_STORAGE_STRATEGY 505
#define ORVEX_GET_NTP_MODE 512
#define ORVEX_SET_NTP_MODE 513

/* Channel number that addresses the device itself in a few clock reads. */
#define ORVEX_DEVICE_CHANNEL 16777215

/* Method codes of ORVEX_HttpSendWithWait. */
#define ORVEX_HTTP_SET 1
#define ORVEX_HTTP_POST 2
#define ORVEX_HTTP_GET 3
#define ORVEX_HTTP_DELETE 4

/* ---- Records ------------------------------------------------------------------------------------ */
#define ORVEX_RECORD(name, size)                                                                                       \
    typedef struct name##_TAG                                                                                          \
    {                                                                                                                  \
        uint8_t abyData[size];                                                                                         \
    } name, *LP##name

ORVEX_RECORD(ORVEX_ALARM_CAP_S, 1956);
ORVEX_RECORD(ORVEX_ARMING_PERIOD_S, 68);
ORVEX_RECORD(ORVEX_ARMING_DAY_S, 552);
ORVEX_RECORD(ORVEX_ARMING_PLAN_S, 4936);
ORVEX_RECORD(ORVEX_AUDIO_FORMAT_CAP_S, 168);
ORVEX_RECORD(ORVEX_AUDIO_CAP_S, 11024);
ORVEX_RECORD(ORVEX_AUDIO_CFG_S, 4768);
ORVEX_RECORD(ORVEX_CONTAINER_INFO_S, 64);
ORVEX_RECORD(ORVEX_CURRENT_SCENE_S, 260);
ORVEX_RECORD(ORVEX_DEFAULT_SCENE_S, 260);
ORVEX_RECORD(ORVEX_SCENE_SWITCH_S, 260);
ORVEX_RECORD(ORVEX_SCENE_INFO_S, 3716);
ORVEX_RECORD(ORVEX_SCENE_LIST_S, 18840);
ORVEX_RECORD(ORVEX_DEV_CHN_INFO_S, 680);
ORVEX_RECORD(ORVEX_EXPOSURE_S, 1524);
ORVEX_RECORD(ORVEX_IMAGE_ENHANCE_S, 280);
ORVEX_RECORD(tagORVEXImageCapabilities, 15328);
ORVEX_RECORD(ORVEX_SMART_ILLUMINATION_S, 288);
ORVEX_RECORD(ORVEX_WHITE_BALANCE_S, 268);
ORVEX_RECORD(ORVEX_LINK_ALARM_OUT_S, 12);
ORVEX_RECORD(ORVEX_MOTION_AREA_S, 164);
ORVEX_RECORD(ORVEX_MOTION_AREA_LIST_S, 1444);
ORVEX_RECORD(ORVEX_MOTION_GRID_S, 1056);
ORVEX_RECORD(ORVEX_MOTION_INTERVAL_S, 520);
ORVEX_RECORD(ORVEX_MOTION_LINK_S, 657656);
ORVEX_RECORD(ORVEX_MOTION_TYPE_S, 132);
ORVEX_RECORD(ORVEX_OSD_CAP_S, 804);
ORVEX_RECORD(ORVEX_OSD_CONTENT_S, 19144);
ORVEX_RECORD(ORVEX_OSD_CONTENT_STYLE_S, 56);
ORVEX_RECORD(ORVEX_QZ_VIDEO_IN_INFO_S, 212);
ORVEX_RECORD(ORVEX_SERVER_CFG_S, 5476);
ORVEX_RECORD(ORVEX_VIDEO_CAPTURE_MODE_S, 12);
ORVEX_RECORD(ORVEX_VIDEO_CHL_DETAIL_S, 264);
ORVEX_RECORD(ORVEX_VIDEO_ENCODE_CAP_S, 12612);
ORVEX_RECORD(ORVEX_VIDEO_RESOLUTION_CAP_S, 20);
ORVEX_RECORD(ORVEX_VIDEO_STREAM_CAP_S, 756);
ORVEX_RECORD(ORVEX_VIDEO_STREAM_CFG_S, 60);
ORVEX_RECORD(ORVEX_VIDEO_STREAM_CFG_LIST_S, 964);

/* A request to format storage containers: the count and a pointer to that many entries. */
typedef struct ORVEX_FORMAT_CONTAINER_INFO_S_TAG
{
    UINT32 ulNum;
    UINT32 ulReserved;
    LPORVEX_CONTAINER_INFO_S pstContainerInfo;
} ORVEX_FORMAT_CONTAINER_INFO_S, *LPORVEX_FORMAT_CONTAINER_INFO_S;

/* The QZ channel list: 136 bytes with the entry count at 0 and the entry pointer at 8. */
typedef struct ORVEX_QZ_CHANNELS_LIST_S_TAG
{
    UINT32 ulNum;
    UINT32 ulReserved;
    LPORVEX_QZ_VIDEO_IN_INFO_S pstVideoInInfo;
    uint8_t abyReserved[136 - 8 - sizeof(void *)];
} ORVEX_QZ_CHANNELS_LIST_S, *LPORVEX_QZ_CHANNELS_LIST_S;

/* Related devices of one ORVEX_AddRelatedDeviceInfo call: count and entries of ORVEX_RELATED_DEV_SIZE. */
typedef struct ORVEX_RELATED_DEV_LIST_S_TAG
{
    UINT32 ulNum;
    UINT32 ulReserved;
    uint8_t *pstEntries;
} ORVEX_RELATED_DEV_LIST_S, *LPORVEX_RELATED_DEV_LIST_S;
/* Per-entry results: the caller gives room for ORVEX_RELATED_BATCH_MAX entries of
 * ORVEX_RELATED_RESULT_SIZE; the SDK sets the count of results it reports. */
typedef struct ORVEX_RELATED_RESULT_LIST_S_TAG
{
    UINT32 ulNum;
    UINT32 ulReserved;
    uint8_t *pstResults;
} ORVEX_RELATED_RESULT_LIST_S, *LPORVEX_RELATED_RESULT_LIST_S;
/* ---- Callbacks ---------------------------------------------------------------------------------- */

/* One discovery answer: record is ORVEX_DISCOVERY_RECORD_SIZE bytes, valid during the call only. */
typedef void (*ORVEX_DISCOVERY_CALLBACK)(void *record, void *userData);

/* One decoded picture of a live view; the picture record (an ORVEX_PICTURE_DATA_S) and its planes are
 * valid during the call only. */
typedef void (*ORVEX_DECODE_VIDEO_CALLBACK)(ORVEX_PLAY_HANDLE play, void *picture, void *userData);

/* A decoded YUV 4:2:0 picture (56 bytes): the planes Y, U, V and an unused fourth (null) at 0, their
 * line sizes in bytes at 32, then the picture's height at 48 and its width at 52, in pixels. */
typedef struct ORVEX_PICTURE_DATA_S_TAG
{
    uint8_t *pucData[4];
    INT32 alLineSize[4];
    UINT32 ulPicHeight;
    UINT32 ulPicWidth;
} ORVEX_PICTURE_DATA_S, *LPORVEX_PICTURE_DATA_S;
#define ORVEX_PICTURE_DATA_SIZE 56
#define ORVEX_PICTURE_OFF_LINE_SIZE 32
#define ORVEX_PICTURE_OFF_HEIGHT 48
#define ORVEX_PICTURE_OFF_WIDTH 52

/* ---- Life cycle --------------------------------------------------------------------------------- */
ORVEX_RESULT ORVEX_SetLogPath(const char *path);
ORVEX_RESULT ORVEX_Init(void);
ORVEX_RESULT ORVEX_SetDiscoveryCallBack(ORVEX_DISCOVERY_CALLBACK callback, void *userData);
ORVEX_RESULT ORVEX_Cleanup(void);

/* ---- Search ------------------------------------------------------------------------------------- */
/* Searches the range of addresses; "0.0.0.0" twice asks for the automatic search. Answers arrive on
 * an SDK thread through the discovery callback. */
INT32 ORVEX_Discovery(const char *firstIP, const char *lastIP);

/* ---- Login -------------------------------------------------------------------------------------- */
/* loginInfo is an ORVEX_LOGIN_INFO_SIZE record (ORVEX_LOGIN_OFF_*); deviceInfo, when not null, has room
 * for ORVEX_LOGIN_DEVICE_INFO_SIZE bytes and receives the device type, channel count and serial
 * number. Both return null on failure. */
ORVEX_HANDLE ORVEX_Login_V30(const void *loginInfo, void *deviceInfo);
ORVEX_HANDLE ORVEX_Login(const char *ip, INT32 port, const char *user, const char *password, void *deviceInfo);
ORVEX_RESULT ORVEX_Logout(ORVEX_HANDLE handle);
ULONG ORVEX_GetLastError(void);
ORVEX_RESULT ORVEX_SetRevTimeOut(const void *timeoutInfo);

/* ---- Information -------------------------------------------------------------------------------- */
ORVEX_RESULT ORVEX_GetDeviceInfo(ORVEX_HANDLE handle, void *deviceInfo);
ORVEX_RESULT ORVEX_GetDeviceBaseInfo(ORVEX_HANDLE handle, void *baseInfo);
ORVEX_RESULT ORVEX_GetDevChlBasicInfo(ORVEX_HANDLE handle, INT32 channel, void *basicInfo);
/* count holds the room of entries on entry and the number of channels on return. */
ORVEX_RESULT ORVEX_QueryVideoChlDetailList(ORVEX_HANDLE handle, INT32 *count, void *entries);
ORVEX_RESULT ORVEX_QueryVideoChlDetailListEx(ORVEX_HANDLE handle, INT32 *count, LPORVEX_VIDEO_CHL_DETAIL_S entries);
ORVEX_RESULT ORVEX_QZ_GetChannelsInfoList(ORVEX_HANDLE handle, LPORVEX_QZ_CHANNELS_LIST_S list);
/* Capability records by type: buffer of at least the type's size; fails with 8 for an unknown type. */
#define ORVEX_CAPABILITY_OSD 2
#define ORVEX_CAPABILITY_OSD_SIZE 804
#define ORVEX_CAPABILITY_ENCODE 4
#define ORVEX_CAPABILITY_ENCODE_SIZE 12612
#define ORVEX_CAPABILITY_IMAGE 5
#define ORVEX_CAPABILITY_IMAGE_SIZE 15328
#define ORVEX_CAPABILITY_AUDIO 6
#define ORVEX_CAPABILITY_AUDIO_SIZE 11024
#define ORVEX_CAPABILITY_NIC 11
#define ORVEX_CAPABILITY_NIC_SIZE 652
#define ORVEX_CAPABILITY_ALARM 13
#define ORVEX_CAPABILITY_ALARM_SIZE 1956
ORVEX_RESULT ORVEX_GetDeviceCapability(ORVEX_HANDLE handle, INT32 channel, UINT32 capabilityType, void *buffer,
                                       UINT32 bufferSize, UINT32 *bytesReturned);

/* ---- Configuration by command number ------------------------------------------------------------ */
ORVEX_RESULT ORVEX_GetDevConfig(ORVEX_HANDLE handle, INT32 channel, UINT32 command, void *buffer, UINT32 bufferSize,
                                UINT32 *bytesReturned);
ORVEX_RESULT ORVEX_SetDevConfig(ORVEX_HANDLE handle, INT32 channel, UINT32 command, const void *buffer,
                                UINT32 bufferSize);

/* ---- Named configuration calls ------------------------------------------------------------------ */
ORVEX_RESULT ORVEX_GetSystemTimeCfg(ORVEX_HANDLE handle, void *timeCfg);
ORVEX_RESULT ORVEX_SetSystemTimeCfg(ORVEX_HANDLE handle, const void *timeCfg);
ORVEX_RESULT ORVEX_SetSystemNTPCfg(ORVEX_HANDLE handle, const void *ntpCfg);
ORVEX_RESULT ORVEX_SetNTPMode(ORVEX_HANDLE handle, const void *ntpMode);
ORVEX_RESULT ORVEX_GetSNMPInfo(ORVEX_HANDLE handle, void *snmpInfo);
ORVEX_RESULT ORVEX_SetSNMPInfo(ORVEX_HANDLE handle, const void *snmpInfo);
ORVEX_RESULT ORVEX_GetAuthModeInfo(ORVEX_HANDLE handle, INT32 channel, INT32 *mode);
ORVEX_RESULT ORVEX_SetAuthModeInfo(ORVEX_HANDLE handle, INT32 channel, INT32 mode);
ORVEX_RESULT ORVEX_GetNetWorkCloudInfo(ORVEX_HANDLE handle, void *cloudInfo);
ORVEX_RESULT ORVEX_SetNetWorkCloudInfo(ORVEX_HANDLE handle, const void *cloudInfo);
ORVEX_RESULT ORVEX_UnRegCloud(ORVEX_HANDLE handle, const char *cloudUser);
ORVEX_RESULT ORVEX_ModifyDeviceName(ORVEX_HANDLE handle, const char *name);
ORVEX_RESULT ORVEX_ModifyDeviceAddr(const void *modifyInfo);
ORVEX_RESULT ORVEX_ModifyPassword(ORVEX_HANDLE handle, const void *passwordInfo);
ORVEX_RESULT ORVEX_GetDevPort(ORVEX_HANDLE handle, void *portCfg);
ORVEX_RESULT ORVEX_SetDevicePort(ORVEX_HANDLE handle, const void *portCfg);
ORVEX_RESULT ORVEX_SetDeviceDNSInfo(ORVEX_HANDLE handle, const void *dnsCfg);
ORVEX_RESULT ORVEX_SetDeviceZIVInfo(ORVEX_HANDLE handle, const void *zivCfg);
ORVEX_RESULT ORVEX_SetEncodeParam(ORVEX_HANDLE handle, INT32 channel, const ORVEX_VIDEO_STREAM_CFG_LIST_S *cfg);
ORVEX_RESULT ORVEX_SetDeviceCapture(ORVEX_HANDLE handle, INT32 channel, const ORVEX_VIDEO_CAPTURE_MODE_S *mode);
ORVEX_RESULT ORVEX_GetChnImgCapabilities(ORVEX_HANDLE handle, INT32 channel, void *capabilities);
ORVEX_RESULT ORVEX_GetChnImgEnhance(ORVEX_HANDLE handle, INT32 channel, LPORVEX_IMAGE_ENHANCE_S enhance);
ORVEX_RESULT ORVEX_SetDeviceImageEnhance(ORVEX_HANDLE handle, INT32 channel, const ORVEX_IMAGE_ENHANCE_S *enhance);
ORVEX_RESULT ORVEX_SetImageExpouse(ORVEX_HANDLE handle, INT32 channel, const ORVEX_EXPOSURE_S *exposure);
ORVEX_RESULT ORVEX_SetImageLamp(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SMART_ILLUMINATION_S *lamp);
ORVEX_RESULT ORVEX_SetWhiteBalance(ORVEX_HANDLE handle, INT32 channel, const ORVEX_WHITE_BALANCE_S *balance);
ORVEX_RESULT ORVEX_ResetParam(ORVEX_HANDLE handle, INT32 channel);
ORVEX_RESULT ORVEX_GetChnAudioCap(ORVEX_HANDLE handle, INT32 channel, LPORVEX_AUDIO_CAP_S capabilities);
ORVEX_RESULT ORVEX_SetCurrentScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_CURRENT_SCENE_S *scene);
ORVEX_RESULT ORVEX_SetAllSceneTemplate(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_LIST_S *scenes);
ORVEX_RESULT ORVEX_AutoSwitch(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_SWITCH_S *sceneSwitch);
ORVEX_RESULT ORVEX_SetSceneSwitch(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_SWITCH_S *sceneSwitch);
ORVEX_RESULT ORVEX_SetDefaultScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_DEFAULT_SCENE_S *scene);
ORVEX_RESULT ORVEX_SetSpecificScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_INFO_S *scene);
ORVEX_RESULT ORVEX_ImportFile(ORVEX_HANDLE handle, INT32 channel, const char *localPath);

/* ---- Maintenance -------------------------------------------------------------------------------- */
/* Restore kinds of ORVEX_RestoreConfig_V30: defaults keep the network and user settings; any other
 * kind is a factory reset. */
#define ORVEX_RESTORE_DEFAULTS 0
#define ORVEX_RESTORE_FACTORY 1

/* Restarts the device: its sessions end (every handle on it becomes invalid) and it answers nothing
 * until it is back up. */
ORVEX_RESULT ORVEX_Reboot(ORVEX_HANDLE handle);
ORVEX_RESULT ORVEX_Reset(ORVEX_HANDLE handle, INT32 kind);
/* Restores the device's settings by kind (ORVEX_RESTORE_*; a negative kind is refused), then
 * restarts it as ORVEX_Reboot does. */
ORVEX_RESULT ORVEX_RestoreConfig_V30(ORVEX_HANDLE handle, INT32 kind);
ORVEX_RESULT ORVEX_FormatContainers(ORVEX_HANDLE handle, LPORVEX_FORMAT_CONTAINER_INFO_S request);
ORVEX_RESULT ORVEX_GetConfigFile(ORVEX_HANDLE handle, const char *path);
ORVEX_RESULT ORVEX_GetConfigFile_V30(ORVEX_HANDLE handle, const char *path);
ORVEX_RESULT ORVEX_SetConfigFile(ORVEX_HANDLE handle, const char *path);
ORVEX_RESULT ORVEX_SetConfigFile_V30(ORVEX_HANDLE handle, const char *path);
ORVEX_RESULT ORVEX_SetConfigFileKey(ORVEX_HANDLE handle, const char *key);
/* url has room for ORVEX_DIAG_URL_LEN bytes. */
ORVEX_RESULT ORVEX_GetSysDiagnosisFileUrl(ORVEX_HANDLE handle, INT32 channel, char *url);
ORVEX_RESULT ORVEX_QueryPackStatus(ORVEX_HANDLE handle, const char *packId, INT32 *state);
ORVEX_RESULT ORVEX_DownloadFileStream(ORVEX_HANDLE handle, void *downloadInfo);
/* Video intercom. Empties the device's table of related devices. */
ORVEX_RESULT ORVEX_DelAllRelatedDeviceInfo(ORVEX_HANDLE handle);
/* locationInfo is an ORVEX_LOCATION_INFO_SIZE record (ORVEX_LOC_OFF_*). */
ORVEX_RESULT ORVEX_SetDeviceLocationInfo(ORVEX_HANDLE handle, const void *locationInfo);
/* relatedList is an ORVEX_RELATED_DEV_LIST_S of at most ORVEX_RELATED_BATCH_MAX entries; resultList an
 * ORVEX_RELATED_RESULT_LIST_S that receives one result per entry. */
ORVEX_RESULT ORVEX_AddRelatedDeviceInfo(ORVEX_HANDLE handle, const void *relatedList, void *resultList);

/* ---- Device HTTP API ---------------------------------------------------------------------------- */
/* Sends a request below "/QOAP/V1.0/" to the device of the handle. *reply receives a NUL-terminated
 * text that the SDK owns; release it with ORVEX_HttpSendDataFree (a null pointer is accepted). */
ORVEX_RESULT ORVEX_HttpSendWithWait(ORVEX_HANDLE handle, const char *path, INT32 method, const char *body, char **reply,
                                    INT32 *replyLength);
void ORVEX_HttpSendDataFree(char *reply);

/* ---- Firmware ----------------------------------------------------------------------------------- */
ORVEX_RESULT ORVEX_UpgradeDevice(ORVEX_HANDLE handle, INT32 kind, void *work);
ORVEX_RESULT ORVEX_UploadDeviceFirmware(ORVEX_HANDLE handle, const char *packagePath, void *work);
ORVEX_RESULT ORVEX_UpgradeDeviceChl(ORVEX_HANDLE handle, const void *request, void *work);
ORVEX_RESULT ORVEX_GetUpgradeStatus(ORVEX_HANDLE handle, INT32 channel, void *status);

/* ---- Channels and live view --------------------------------------------------------------------- */
/* Binds the camera of the request (ORVEX_ADD_CHANNEL_REQUEST_SIZE) to the recorder's first channel without
 * one; result (ORVEX_CHANNEL_LIST_SIZE) receives its number. Fails with 9 when no channel is free. */
ORVEX_RESULT ORVEX_AddVideoChannel(ORVEX_HANDLE handle, const void *request, void *result);
ORVEX_RESULT ORVEX_AddChannel(ORVEX_HANDLE handle, const void *request, void *result);
/* Frees the channels the request (ORVEX_CHANNEL_LIST_SIZE) lists; analog channels cannot be freed. */
ORVEX_RESULT ORVEX_DeleteVideoChannel(ORVEX_HANDLE handle, const void *request);
ORVEX_FIND_HANDLE ORVEX_FindDevChnList(ORVEX_HANDLE handle, INT64 value, INT32 kind);
/* Answers 1 while it wrote one ORVEX_DEV_CHN_INFO_S into the buffer; any other value ends the list. */
INT32 ORVEX_FindNextDevChn(ORVEX_FIND_HANDLE find, void *buffer, UINT32 bufferSize, UINT32 *bytesReturned);
ORVEX_RESULT ORVEX_FindCloseDevChn(ORVEX_FIND_HANDLE find);
/* The address of a channel's live stream (ORVEX_STREAM_*); url has room for ORVEX_STREAM_URL_LEN bytes. */
ORVEX_RESULT ORVEX_GetStreamUrl(ORVEX_HANDLE handle, INT32 channel, INT32 stream, char *url);
/* Opens the stream of url (as ORVEX_GetStreamUrl gave it) on the login handle; previewInfo is an
 * ORVEX_PREVIEW_INFO_SIZE record (ORVEX_PREVIEW_OFF_*). Answers the play handle, null on failure. Pictures
 * flow from now on, 25 a second, to the decode callback once one is set. */
ORVEX_PLAY_HANDLE ORVEX_RealPlayByUrl(ORVEX_HANDLE handle, const char *url, const void *previewInfo, void *reserved1,
                                      void *reserved2);
/* Ends the stream and closes the play handle. Once it returns, the decode callback of that play is no
 * longer running and is never called again. */
ORVEX_RESULT ORVEX_StopRealPlay(ORVEX_PLAY_HANDLE play);
/* Sets (or, with a null callback, clears) the callback that receives each decoded picture of the play, on
 * an SDK thread; flags are reserved (0). */
ORVEX_RESULT ORVEX_SetPlayDecodeVideoCB(ORVEX_PLAY_HANDLE play, ORVEX_DECODE_VIDEO_CALLBACK callback, INT32 flags,
                                        void *userData);

#ifdef __cplusplus
}
#endif

#endif /* ORVEXSDK_H */
